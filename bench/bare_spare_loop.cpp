// The floor for typing characters that no key types into an X11 window: a loop that puts them on
// the keycodes the keymap leaves empty, two a keycode (plain and with Shift) in one change, types
// them and waits a fixed time before the next change, with none of the program's checks.
//
// usage: parleon_bench_bare_spare_loop WAIT_MS FILE
// Presses Return, then types the file's characters (UTF-8, each put on a spare keycode), then
// Return again, and gives the keycodes back.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<KeySym> UnicodeKeysyms(const std::string& text) {
  std::vector<KeySym> keysyms;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned long code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    keysyms.push_back(0x01000000 | code);
    i += static_cast<std::size_t>(length);
  }
  return keysyms;
}

void Tap(Display* display, KeyCode keycode) {
  XTestFakeKeyEvent(display, keycode, True, CurrentTime);
  XTestFakeKeyEvent(display, keycode, False, CurrentTime);
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = argc == 3 ? XOpenDisplay(nullptr) : nullptr;
  if (display == nullptr) {
    std::fprintf(stderr, "usage: parleon_bench_bare_spare_loop WAIT_MS FILE (on an X display)\n");
    return 2;
  }
  const auto wait = std::chrono::milliseconds(std::atoi(argv[1]));
  std::ifstream file(argv[2], std::ios::binary);
  const std::vector<KeySym> text =
      UnicodeKeysyms({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});

  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  int width = 0;
  KeySym* original =
      XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &width);
  std::vector<int> spare;
  for (int keycode = first; keycode <= last; ++keycode) {
    const KeySym* row = original + (keycode - first) * width;
    if (std::all_of(row, row + width, [](KeySym keysym) { return keysym == NoSymbol; })) {
      spare.push_back(keycode);
    }
  }
  if (spare.empty() || width < 2) return 1;
  // One change over the range the spare keycodes span, the keys between them as they were.
  const int low = spare.front();
  const int count = spare.back() - low + 1;
  const std::vector<KeySym> kept(original + (low - first) * width,
                                 original + (low - first + count) * width);
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode enter = XKeysymToKeycode(display, XK_Return);

  Tap(display, enter);
  XSync(display, False);
  const std::size_t per_batch = spare.size() * 2;
  for (std::size_t begin = 0; begin < text.size(); begin += per_batch) {
    std::vector<KeySym> map = kept;
    const std::size_t end = std::min(text.size(), begin + per_batch);
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t slot = (i - begin) / 2;
      map[static_cast<std::size_t>(spare[slot] - low) * width + (i - begin) % 2] = text[i];
    }
    XChangeKeyboardMapping(display, low, width, map.data(), count);
    XSync(display, False);
    for (std::size_t i = begin; i < end; ++i) {
      const bool shifted = (i - begin) % 2 == 1;
      if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
      Tap(display, static_cast<KeyCode>(spare[(i - begin) / 2]));
      if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XSync(display, False);
    std::this_thread::sleep_for(wait);
  }
  Tap(display, enter);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // Return is taken before the change
  XChangeKeyboardMapping(display, low, width, const_cast<KeySym*>(kept.data()), count);
  XFree(original);
  XCloseDisplay(display);
  return 0;
}
