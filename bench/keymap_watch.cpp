// Watches the keyboard mapping of the display and prints each change as it comes, so that a
// benchmark can count how often a key sender rewrites the keymap.
//
// Output: "spare N" (keycodes without any symbol), "keysyms HEX..." (every symbol the map holds),
// then "mapping MS" per keyboard mapping change, MS being steady-clock milliseconds.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <set>

namespace {

double SteadyMilliseconds() {
  const std::chrono::duration<double, std::milli> now =
      std::chrono::steady_clock::now().time_since_epoch();
  return now.count();
}

void PrintKeymap(Display* display) {
  int min_keycode = 0;
  int max_keycode = 0;
  XDisplayKeycodes(display, &min_keycode, &max_keycode);
  int per_keycode = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_keycode),
                                    max_keycode - min_keycode + 1, &per_keycode);
  int spare = 0;
  std::set<KeySym> keysyms;
  for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
    bool empty = true;
    for (int column = 0; column < per_keycode; ++column) {
      const KeySym keysym = map[(keycode - min_keycode) * per_keycode + column];
      if (keysym == NoSymbol) continue;
      empty = false;
      keysyms.insert(keysym);
    }
    spare += empty ? 1 : 0;
  }
  XFree(map);
  std::printf("spare %d\nkeysyms", spare);
  for (KeySym keysym : keysyms) std::printf(" %lx", keysym);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  // As a client without the keyboard extension, this one gets exactly one core MappingNotify per
  // change, whichever request made it.
  XkbIgnoreExtension(True);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  PrintKeymap(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MappingNotify || event.xmapping.request != MappingKeyboard) continue;
    std::printf("mapping %.3f\n", SteadyMilliseconds());
    std::fflush(stdout);
  }
}
