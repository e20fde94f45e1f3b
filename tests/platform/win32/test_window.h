#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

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
  // Empties the edit control and the record of its keys.
  void Clear();
  // The edit control's text, as UTF-8.
  std::string Text() const;

  // A key press as the edit control saw it: which key, and its scan code.
  struct KeyDown {
    WPARAM virtual_key;
    UINT scan_code;
    bool operator==(const KeyDown&) const = default;
    friend void PrintTo(const KeyDown& key, std::ostream* out) {
      *out << "{vk " << key.virtual_key << ", scan " << key.scan_code << "}";
    }
  };
  const std::vector<KeyDown>& KeyDowns() const { return key_downs_; }

 private:
  TestWindow();
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM w, LPARAM l);

  HWND window_;
  HWND edit_;
  WNDPROC edit_proc_;
  std::vector<KeyDown> key_downs_;
};

// Handles this thread's messages until done() holds or a few seconds have passed; the result of
// the last done().
bool PumpUntil(const std::function<bool()>& done);

// Injects one key event the way a keyboard driver would, by virtual key and scan code.
void InjectKey(WORD virtual_key, WORD scan_code, bool up);

}  // namespace parleon::win32_test
