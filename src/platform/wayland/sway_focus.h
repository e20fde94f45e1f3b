#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/focus_watch.h"
#include "platform/wayland/sway_ipc.h"

namespace parleon::wayland {

// The window that has the keyboard focus as sway's news of its windows tells it, and the windows
// that closed lately.
class SwayFocus {
 public:
  // own_pid: this program's process, whose windows are its own.
  explicit SwayFocus(std::int64_t own_pid) : own_pid_(own_pid) {}
  void Take(const WindowNews& news);
  // The connection is gone: nothing can be told from now on.
  void Forget();
  // nullopt when no window has the focus, or it cannot be told (no news yet, or none any more).
  std::optional<FocusedWindow> Focused() const { return focused_; }
  // Whether the window is among the kClosedKept that closed last.
  bool Closed(WindowId window) const;

  // Enough for every window the program can be watching; a flood of others pushes them out.
  static constexpr std::size_t kClosedKept = 64;

 private:
  std::int64_t own_pid_;
  std::optional<FocusedWindow> focused_;
  std::deque<WindowId> closed_;
  bool forgotten_ = false;
};

// The focus as a SwayFocus that outlives it tells it; sway names every window it shows.
class SwayFocusWatch : public FocusWatch {
 public:
  explicit SwayFocusWatch(const SwayFocus& focus) : focus_(focus) {}
  bool NamesEveryWindow() const override { return true; }
  std::optional<FocusedWindow> Focused() override { return focus_.Focused(); }
  bool Closed(WindowId window) override { return focus_.Closed(window); }

 private:
  const SwayFocus& focus_;
};

}  // namespace parleon::wayland
