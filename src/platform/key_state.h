#pragma once

namespace parleon {

// The global state of the hotkey, whichever window has the focus.
class KeyState {
 public:
  virtual ~KeyState() = default;
  // True when F12 is held down at the moment of the call; false when up or when it cannot be told.
  virtual bool IsF12Down() = 0;
};

}  // namespace parleon
