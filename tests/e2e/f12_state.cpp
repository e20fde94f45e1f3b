// Answers each line on standard input with "down" or "up": F12's state through the program's
// X11 key state, or that of the hotkey named as the argument ("Ctrl+F9").

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "platform/hotkey.h"
#include "platform/x11/x11_key_state.h"

int main(int argc, char** argv) {
  parleon::x11::X11KeyState key_state;
  if (argc > 1) {
    const std::optional<parleon::Hotkey> hotkey = parleon::HotkeyFromName(argv[1]);
    if (!hotkey || !key_state.SetHotkey(*hotkey)) {
      std::fprintf(stderr, "cannot watch %s\n", argv[1]);
      return 1;
    }
  }
  for (std::string line; std::getline(std::cin, line);) {
    std::printf("%s\n", key_state.IsHotkeyDown() ? "down" : "up");
    std::fflush(stdout);
  }
  return 0;
}
