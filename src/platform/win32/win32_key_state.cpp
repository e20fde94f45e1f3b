#include "platform/win32/win32_key_state.h"

#include <windows.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/common/latched_key.h"

namespace parleon::win32 {
namespace {

int VirtualKeyOf(HotkeyKey key) {
  if (const std::optional<int> index = FunctionKeyIndex(key)) return VK_F1 + *index;
  if (const std::optional<int> index = KeypadDigitIndex(key)) return VK_NUMPAD0 + *index;
  switch (key) {
    case HotkeyKey::kPause:
      return VK_PAUSE;
    case HotkeyKey::kScrollLock:
      return VK_SCROLL;
    case HotkeyKey::kInsert:
      return VK_INSERT;
    case HotkeyKey::kKeypadDecimal:
      return VK_DECIMAL;
    case HotkeyKey::kKeypadAdd:
      return VK_ADD;
    case HotkeyKey::kKeypadSubtract:
      return VK_SUBTRACT;
    case HotkeyKey::kKeypadMultiply:
      return VK_MULTIPLY;
    case HotkeyKey::kKeypadDivide:
      return VK_DIVIDE;
    default:
      return VK_F12;
  }
}

// The virtual keys the system gives the hotkey's key: Pause pressed with Ctrl is Break.
std::vector<int> VirtualKeysOf(const Hotkey& hotkey) {
  if (hotkey.key == HotkeyKey::kPause && hotkey.ctrl) return {VK_PAUSE, VK_CANCEL};
  return {VirtualKeyOf(hotkey.key)};
}

// Only the most significant bit tells "down now"; the lowest one is another program's business.
bool HeldNow(int virtual_key) { return GetAsyncKeyState(virtual_key) < 0; }

bool AnyHeldNow(const std::vector<int>& virtual_keys) {
  return std::ranges::any_of(virtual_keys, HeldNow);
}

bool ModifiersHeld(const Hotkey& hotkey) {
  return (!hotkey.ctrl || HeldNow(VK_CONTROL)) && (!hotkey.alt || HeldNow(VK_MENU)) &&
         (!hotkey.shift || HeldNow(VK_SHIFT));
}

}  // namespace

// The hook runs on a thread of its own: the system holds every key, in every program, until the
// hook's thread has answered, and removes a hook that answers too slowly, so it must not wait
// for a busy window.
class Win32KeyState::Listener {
 public:
  Listener() {
    active_ = this;
    std::promise<DWORD> started;
    thread_ = std::thread([this, &started] { Run(started); });
    thread_id_ = started.get_future().get();
  }

  ~Listener() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
    active_ = nullptr;
  }

  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Whether the key is down for this poll, given whether the system has it held now.
  bool PollDown(bool held) {
    const std::lock_guard lock(mutex_);
    // The system outranks the hook on the key held now: a hook the system has removed would
    // otherwise leave the key held for ever. A press heard stays.
    if (!held) key_.Release();
    return key_.PollDown();
  }

  // From the next key event on, the hook listens for that key.
  void Listen(const Hotkey& hotkey) {
    const std::lock_guard lock(mutex_);
    hotkey_ = hotkey;
    virtual_keys_ = VirtualKeysOf(hotkey);
    key_ = LatchedKey();
  }

  static bool Taken() { return active_ != nullptr; }

 private:
  void Run(std::promise<DWORD>& started) {
    MSG message;
    // Gives the thread its message queue before anyone may post the quit to it.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, GetModuleHandleW(nullptr), 0);
    started.set_value(GetCurrentThreadId());
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    if (hook != nullptr) UnhookWindowsHookEx(hook);
  }

  static LRESULT CALLBACK OnKey(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION) {
      active_->Heard(reinterpret_cast<const KBDLLHOOKSTRUCT*>(event)->vkCode,
                     message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    }
    return CallNextHookEx(nullptr, code, message, event);
  }

  // A press counts with the modifiers held at that moment: a short tap of Ctrl+F9 has often let
  // go of Ctrl too by the next poll. The system's key state has every key before this one.
  void Heard(DWORD virtual_key, bool pressed) {
    const std::lock_guard lock(mutex_);
    if (std::ranges::find(virtual_keys_, static_cast<int>(virtual_key)) == virtual_keys_.end()) {
      return;
    }
    if (!pressed) {
      key_.Release();
    } else if (ModifiersHeld(hotkey_)) {
      key_.Press();
    }
  }

  // The listener the hook procedure reaches; a hook procedure is given no context of its own.
  static inline Listener* active_ = nullptr;

  std::mutex mutex_;
  Hotkey hotkey_;
  std::vector<int> virtual_keys_ = VirtualKeysOf(hotkey_);
  LatchedKey key_;
  std::thread thread_;
  DWORD thread_id_ = 0;
};

Win32KeyState::Win32KeyState() {
  if (!Listener::Taken()) listener_ = std::make_unique<Listener>();
}

Win32KeyState::~Win32KeyState() = default;

bool Win32KeyState::SetHotkey(const Hotkey& hotkey) {
  hotkey_ = hotkey;
  if (listener_ != nullptr) listener_->Listen(hotkey);
  return true;
}

bool Win32KeyState::IsHotkeyDown() {
  const bool held = AnyHeldNow(VirtualKeysOf(hotkey_));
  return (listener_ != nullptr && listener_->PollDown(held)) || (held && ModifiersHeld(hotkey_));
}

}  // namespace parleon::win32
