#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace parleon::win32_test {

// A top-level window holding a multiline edit control, the target of the typing tests. Made once
// and never destroyed: destroying a window costs seconds where no window manager runs, and the
// process's end takes it down anyway.
class TestWindow {
 public:
  static TestWindow& Get();

  // Makes the window the foreground one and gives the edit control the focus: another client of
  // the window system may have taken it since. False when the system does not allow it.
  bool Focus();
  void Clear();
  // The edit control's text, as UTF-8.
  std::string Text() const;

 private:
  TestWindow();
  HWND window_;
  HWND edit_;
};

// Handles this thread's messages until done() holds or a few seconds have passed; the result of
// the last done().
bool PumpUntil(const std::function<bool()>& done);

// Injects one key event the way a keyboard driver would, by virtual key and scan code.
void InjectKey(WORD virtual_key, WORD scan_code, bool up);

}  // namespace parleon::win32_test
