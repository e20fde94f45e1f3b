#pragma once

#include <memory>

#include "platform/focus_watch.h"

namespace parleon::x11 {

// The focused window from the X server, over a display connection of its own (opened at the first
// question): the window manager's _NET_ACTIVE_WINDOW where it keeps one, else the input focus's
// top-level window.
class X11FocusWatch : public FocusWatch {
 public:
  // every_window: the X server holds every window of the desktop (an X11 session), not only the
  // X11 ones among others (Xwayland).
  explicit X11FocusWatch(bool every_window);
  ~X11FocusWatch() override;
  bool NamesEveryWindow() const override { return every_window_; }
  std::optional<FocusedWindow> Focused() override;
  bool Closed(WindowId window) override;

 private:
  class Server;  // the connection and its atoms; Xlib stays out of this header

  std::unique_ptr<Server> server_;
  bool every_window_;
};

}  // namespace parleon::x11
