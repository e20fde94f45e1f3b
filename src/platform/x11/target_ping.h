#pragma once

#include <X11/Xlib.h>

#include <functional>

// Includes Xlib: for .cpp files of this folder only.
namespace parleon {

// Asks the window that has the keyboard focus whether it has worked through its events, with the
// window manager's ping: a client that answers a ping has handled every event before it.
class TargetPing {
 public:
  explicit TargetPing(Display* display);

  // Pings the focused window; false when it does not take pings.
  bool Send();
  // Whether the window pinged last has answered, from what the server has sent so far: never
  // waits.
  bool Answered();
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

}  // namespace parleon
