#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>

// Includes Xlib: for .cpp files of this folder only.
namespace parleon::x11 {

// Asks the window that has the keyboard focus whether it has worked through its events, with the
// window manager's ping: a client that answers a ping has handled every event before it.
class TargetPing {
 public:
  explicit TargetPing(Display* display);

  // Pings the focused window; false when it does not take pings.
  bool Send();
  // Pings the window pinged last once more.
  void SendAgain();
  // Whether the window has answered the last ping, waiting for the answer until `until` at most.
  bool Answered(std::chrono::steady_clock::time_point until);
  // Stops listening for the answer.
  void Finish();

 private:
  Window PingableFocus();
  bool SupportsPing(Window window);

  Display* display_;
  Atom wm_protocols_;
  Atom net_wm_ping_;
  Window window_ = None;
  long stamp_ = 0;
};

// The focused window or its nearest ancestor for which `wanted` holds; None when there is none.
Window FocusOrAncestor(Display* display, const std::function<bool(Window)>& wanted);

}  // namespace parleon::x11
