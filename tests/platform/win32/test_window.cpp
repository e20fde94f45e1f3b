/*
 * Gives the typing tests a real edit control and records the key presses that reach it. EditProc
 * stands in front of the control's own procedure, notes key-down messages and passes everything
 * on. Messages arrive while the thread handles them, so after injecting keys a test has to run
 * PumpUntil before it reads Text() or KeyDowns().
 */
#include "test_window.h"

#include "platform/win32/win32_text.h"

namespace parleon::win32_test {

TestWindow& TestWindow::Get() {
  static TestWindow* window = new TestWindow;
  return *window;
}

TestWindow::TestWindow() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ParleonTypingTarget";
  RegisterClassW(&window_class);
  window_ = CreateWindowExW(0, window_class.lpszClassName, L"Typing target",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                            window_class.hInstance, nullptr);
  edit_ = CreateWindowExW(0, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, 0,
                          0, 780, 560, window_, nullptr, window_class.hInstance, nullptr);
  // Zero asks for the largest limit, not for none; the default would cut long typed texts short.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
  // Stays last in the constructor: EditProc calls Get(), which must not be entered again while
  // this object is still being made.
  edit_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
}

LRESULT CALLBACK TestWindow::EditProc(HWND edit, UINT message, WPARAM w, LPARAM l) {
  TestWindow& window = Get();
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    // A packet's "scan code" is part of its character.
    const UINT scan_code = w == VK_PACKET ? 0 : (l >> 16) & 0xFF;
    window.key_downs_.push_back({w, scan_code});
  }
  return CallWindowProcW(window.edit_proc_, edit, message, w, l);
}

bool TestWindow::Focus() {
  SetForegroundWindow(window_);
  SetFocus(edit_);
  PumpUntil([this] { return GetForegroundWindow() == window_ && GetFocus() == edit_; });
  return GetForegroundWindow() == window_ && GetFocus() == edit_;
}

void TestWindow::Clear() {
  SetWindowTextW(edit_, L"");
  key_downs_.clear();
}

std::string TestWindow::Text() const {
  // One more for the terminating null, which the resize to the copied length drops again.
  std::wstring text(GetWindowTextLengthW(edit_) + 1, L'\0');
  text.resize(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size())));
  return win32::ToUtf8(text);
}

bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG deadline = GetTickCount64() + 5000;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() > deadline) return false;
    // Wakes after 20 ms even without a message, so done() and the deadline are checked again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void InjectKey(WORD virtual_key, WORD scan_code, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  input.ki.wScan = scan_code;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(INPUT));
}

}  // namespace parleon::win32_test
