#pragma once

#include "platform/key_state.h"

namespace parleon::win32 {

// The system-wide key state, as the keyboard has it at the moment of the call.
class Win32KeyState : public KeyState {
 public:
  bool IsF12Down() override;
};

}  // namespace parleon::win32
