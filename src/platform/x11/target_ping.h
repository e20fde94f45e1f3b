#pragma once

#include <X11/Xlib.h>

#include <chrono>

// Includes Xlib: for .cpp files of this folder only.
namespace parleon {

// Asks the window that has the keyboard focus whether it has worked through its events, with the
// window manager's ping: a client that answers a ping has handled every event before it.
class TargetPing {
 public:
  explicit TargetPing(Display* display);

  // Pings the focused window and waits for its answer; false at once when the window does not
  // take pings, and after `timeout` when it does not answer.
  bool Ping(std::chrono::milliseconds timeout);

 private:
  Window PingableFocus();
  bool SupportsPing(Window window);
  bool AwaitAnswer(Window window, long stamp, std::chrono::milliseconds timeout);

  Display* display_;
  Atom wm_protocols_;
  Atom net_wm_ping_;
  long stamp_ = 0;
};

}  // namespace parleon
