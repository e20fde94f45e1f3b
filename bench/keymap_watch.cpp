// Watches the keyboard mapping of the display and prints each change as it comes, so that a
// benchmark can count how often a key sender rewrites the keymap.
//
// Output: "spare N" (keycodes without any symbol), "keysyms HEX..." (every symbol the map holds),
// then "mapping MS DEVICE" per notification of a changed keymap, MS being steady-clock
// milliseconds. A change is notified for every keyboard device, more than once for some (the
// master keyboard), so the device that was told least often counts the changes.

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
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  int xkb_event_base = 0;
  if (!XkbQueryExtension(display, nullptr, &xkb_event_base, nullptr, nullptr, nullptr)) {
    std::fprintf(stderr, "the display has no keyboard extension\n");
    return 1;
  }
  XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
  PrintKeymap(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != xkb_event_base) continue;
    const auto& change = reinterpret_cast<const XkbEvent&>(event);
    if (change.any.xkb_type != XkbMapNotify) continue;
    std::printf("mapping %.3f %d\n", SteadyMilliseconds(), change.map.device);
    std::fflush(stdout);
  }
}
