#include "platform/win32/win32_key_state.h"

#include <windows.h>

namespace parleon::win32 {
namespace {

// The latch the hook feeds; a hook procedure is given no context of its own.
LatchedKey* hooked_f12 = nullptr;

LRESULT CALLBACK OnKey(int code, WPARAM message, LPARAM event) {
  if (code == HC_ACTION && hooked_f12 != nullptr &&
      reinterpret_cast<const KBDLLHOOKSTRUCT*>(event)->vkCode == VK_F12) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
      hooked_f12->Press();
    } else {
      hooked_f12->Release();
    }
  }
  return CallNextHookEx(nullptr, code, message, event);
}

}  // namespace

Win32KeyState::Win32KeyState() {
  if (hooked_f12 != nullptr) return;
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, GetModuleHandleW(nullptr), 0);
  if (hook_ != nullptr) hooked_f12 = &f12_;
}

Win32KeyState::~Win32KeyState() {
  if (hook_ == nullptr) return;
  UnhookWindowsHookEx(hook_);
  hooked_f12 = nullptr;
}

bool Win32KeyState::IsF12Down() {
  // Only the most significant bit tells "down now"; the lowest one is another program's business.
  const bool held = GetAsyncKeyState(VK_F12) < 0;
  // The system outranks the hook on whether the key is held now: the system removes a hook that
  // answers too slowly, which would otherwise leave F12 held for ever. A press heard stays.
  if (!held) f12_.Release();
  return f12_.PollDown() || held;
}

}  // namespace parleon::win32
