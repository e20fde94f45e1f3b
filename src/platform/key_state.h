#pragma once

#include "platform/hotkey.h"

namespace parleon {

// The global state of the hotkey, whichever window has the focus.
class KeyState {
 public:
  virtual ~KeyState() = default;
  // Watches that key from now on (F12 until told otherwise); false when this desktop cannot hear
  // it, and the key watched before is then watched still.
  virtual bool SetHotkey(const Hotkey& hotkey) = 0;
  // True when the hotkey is held down at the moment of the call; false when up or when it cannot
  // be told.
  virtual bool IsHotkeyDown() = 0;
};

}  // namespace parleon
