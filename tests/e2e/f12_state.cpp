// Answers each line on standard input with "down" or "up": F12's state through the program's
// X11 key state.

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/x11/x11_key_state.h"

int main() {
  parleon::x11::X11KeyState key_state;
  for (std::string line; std::getline(std::cin, line);) {
    std::printf("%s\n", key_state.IsHotkeyDown() ? "down" : "up");
    std::fflush(stdout);
  }
  return 0;
}
