#pragma once

#include "platform/focus_watch.h"

namespace parleon::win32 {

// The foreground window as Windows names it; a window has closed once its handle names none.
class Win32FocusWatch : public FocusWatch {
 public:
  bool NamesEveryWindow() const override { return true; }
  std::optional<FocusedWindow> Focused() override;
  bool Closed(WindowId window) override;
};

}  // namespace parleon::win32
