#pragma once

#include <memory>

#include "platform/key_state.h"

namespace parleon::x11 {

// F12's state from the X server's keyboard, over a display connection of its own.
class X11KeyState : public KeyState {
 public:
  X11KeyState();
  ~X11KeyState() override;
  bool IsF12Down() override;

 private:
  class Watch;  // the connection and F12's keycodes; Xlib stays out of this header

  std::unique_ptr<Watch> watch_;
};

}  // namespace parleon::x11
