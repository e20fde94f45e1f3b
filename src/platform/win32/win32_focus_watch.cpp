#include "platform/win32/win32_focus_watch.h"

#include <windows.h>

#include <cstdint>

namespace parleon::win32 {
namespace {

HWND HandleOf(WindowId window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

}  // namespace

std::optional<FocusedWindow> Win32FocusWatch::Focused() {
  HWND window = GetForegroundWindow();
  if (window == nullptr) return std::nullopt;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return FocusedWindow{reinterpret_cast<std::uintptr_t>(window), process == GetCurrentProcessId()};
}

// A handle that names no window any more answers false; Windows reuses handles only rarely.
bool Win32FocusWatch::Closed(WindowId window) { return IsWindow(HandleOf(window)) == FALSE; }

}  // namespace parleon::win32
