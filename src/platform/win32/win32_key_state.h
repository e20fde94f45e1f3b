#pragma once

#include "platform/common/latched_key.h"
#include "platform/key_state.h"

struct HHOOK__;

namespace parleon::win32 {

// F12's system-wide state as the keyboard has it at the moment of the call, or a press heard
// since the call before: a low-level keyboard hook hears presses too short for a poll to find
// the key down, and passes every key on. Without the hook, the state at the moment alone.
class Win32KeyState : public KeyState {
 public:
  // Hooks the keyboard from the calling thread, which must pump messages (the UI thread); the
  // first instance only, since the hook reaches one latch.
  Win32KeyState();
  ~Win32KeyState() override;
  Win32KeyState(const Win32KeyState&) = delete;
  Win32KeyState& operator=(const Win32KeyState&) = delete;
  bool IsF12Down() override;

 private:
  HHOOK__* hook_ = nullptr;
  LatchedKey f12_;
};

}  // namespace parleon::win32
