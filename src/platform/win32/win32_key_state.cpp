#include "platform/win32/win32_key_state.h"

#include <windows.h>

#include <future>
#include <mutex>
#include <thread>

#include "platform/common/latched_key.h"

namespace parleon::win32 {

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
    // otherwise leave F12 held for ever. A press heard stays.
    if (!held) f12_.Release();
    return f12_.PollDown();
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
    if (code == HC_ACTION && reinterpret_cast<const KBDLLHOOKSTRUCT*>(event)->vkCode == VK_F12) {
      active_->Heard(message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    }
    return CallNextHookEx(nullptr, code, message, event);
  }

  void Heard(bool pressed) {
    const std::lock_guard lock(mutex_);
    pressed ? f12_.Press() : f12_.Release();
  }

  // The listener the hook procedure reaches; a hook procedure is given no context of its own.
  static inline Listener* active_ = nullptr;

  std::mutex mutex_;
  LatchedKey f12_;
  std::thread thread_;
  DWORD thread_id_ = 0;
};

Win32KeyState::Win32KeyState() {
  if (!Listener::Taken()) listener_ = std::make_unique<Listener>();
}

Win32KeyState::~Win32KeyState() = default;

bool Win32KeyState::IsF12Down() {
  // Only the most significant bit tells "down now"; the lowest one is another program's business.
  const bool held = GetAsyncKeyState(VK_F12) < 0;
  return (listener_ != nullptr && listener_->PollDown(held)) || held;
}

}  // namespace parleon::win32
