#include "platform/win32/win32_key_state.h"

#include <windows.h>

namespace parleon::win32 {

// Only the most significant bit tells "down now"; the lowest one is another program's business.
bool Win32KeyState::IsF12Down() { return GetAsyncKeyState(VK_F12) < 0; }

}  // namespace parleon::win32
