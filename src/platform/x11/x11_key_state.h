#pragma once

#include <memory>

#include "platform/key_state.h"

namespace parleon::x11 {

// The hotkey's state from the X server's keyboard, over a display connection of its own, opened
// at the first poll (or at a change of the key, which needs the keymap).
class X11KeyState : public KeyState {
 public:
  X11KeyState();
  ~X11KeyState() override;
  bool SetHotkey(const Hotkey& hotkey) override;
  bool IsHotkeyDown() override;

 private:
  class Watch;  // the connection and the hotkey's keycodes; Xlib stays out of this header

  std::unique_ptr<Watch> watch_;
};

}  // namespace parleon::x11
