#pragma once

#include <memory>

#include "platform/key_state.h"

namespace parleon::win32 {

// The hotkey's system-wide state as the keyboard has it at the moment of the call, or a press heard
// since the call before: a low-level keyboard hook hears presses too short for a poll to find
// the key down, and passes every key on. Without the hook, the state at the moment alone.
class Win32KeyState : public KeyState {
 public:
  // Hooks the keyboard; the first instance only, since a hook reaches one listener.
  Win32KeyState();
  ~Win32KeyState() override;
  // Every key can be heard.
  bool SetHotkey(const Hotkey& hotkey) override;
  bool IsHotkeyDown() override;

 private:
  class Listener;  // the hook's thread; windows.h stays out of this header

  Hotkey hotkey_;
  std::unique_ptr<Listener> listener_;
};

}  // namespace parleon::win32
