#pragma once

#include <cstdint>
#include <optional>

namespace parleon {

// A top-level window as the desktop names it; equal ids are the same window.
using WindowId = std::uint64_t;

// The window that holds the keyboard focus.
struct FocusedWindow {
  WindowId id = 0;
  // It is one of this program's own windows.
  bool own = false;
  bool operator==(const FocusedWindow&) const = default;
};

// Which window holds the keyboard focus, asked afresh at each call: a change or a closing is
// seen at the next call after it.
class FocusWatch {
 public:
  virtual ~FocusWatch() = default;
  // False where only some windows can be named (the X11 ones on a desktop that keeps its own
  // windows' identity to itself); those others then read as no window.
  virtual bool NamesEveryWindow() const = 0;
  // The window that holds the keyboard focus now; nullopt when none does or it cannot be told.
  virtual std::optional<FocusedWindow> Focused() = 0;
  // True once that window has closed for good; false while it exists or when it cannot be told.
  virtual bool Closed(WindowId window) = 0;
};

}  // namespace parleon
