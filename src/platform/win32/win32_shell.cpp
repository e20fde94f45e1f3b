#include "platform/win32/win32_shell.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace parleon::win32 {

void Win32Shell::OpenAddress(std::string_view address) {
  // The default verb, no parameters, no working folder; the result is of no use to the caller.
  ShellExecuteW(nullptr, nullptr, ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace parleon::win32
