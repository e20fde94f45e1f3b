#include "platform/x11/target_ping.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace parleon {
namespace {

struct Answer {
  Atom wm_protocols;
  Atom net_wm_ping;
  Window window;
  long stamp;
};

Bool IsAnswer(Display*, XEvent* event, XPointer answer_pointer) {
  const auto& answer = *reinterpret_cast<const Answer*>(answer_pointer);
  const XClientMessageEvent& message = event->xclient;
  return event->type == ClientMessage && message.message_type == answer.wm_protocols &&
         message.format == 32 && static_cast<Atom>(message.data.l[0]) == answer.net_wm_ping &&
         message.data.l[1] == answer.stamp &&
         static_cast<Window>(message.data.l[2]) == answer.window;
}

}  // namespace

TargetPing::TargetPing(Display* display)
    : display_(display),
      wm_protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      net_wm_ping_(XInternAtom(display, "_NET_WM_PING", False)) {}

bool TargetPing::Send() {
  window_ = PingableFocus();
  if (window_ == None) return false;
  // The answer goes to the root window, to those who watch its children (or, as some toolkits
  // send it, the root window itself).
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask | StructureNotifyMask);
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = window_;
  ping.xclient.message_type = wm_protocols_;
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(net_wm_ping_);
  ping.xclient.data.l[1] = ++stamp_;
  ping.xclient.data.l[2] = static_cast<long>(window_);
  XSendEvent(display_, window_, False, NoEventMask, &ping);
  XFlush(display_);
  return true;
}

bool TargetPing::Answered() {
  Answer answer{wm_protocols_, net_wm_ping_, window_, stamp_};
  XEventsQueued(display_, QueuedAfterReading);
  XEvent event;
  return XCheckIfEvent(display_, &event, &IsAnswer, reinterpret_cast<XPointer>(&answer));
}

void TargetPing::Finish() {
  XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
  XSync(display_, False);  // an error for a window that has gone away is taken in here
}

// The focused window or the nearest ancestor that takes pings (a toolkit may focus a child);
// None when there is none.
Window TargetPing::PingableFocus() {
  return FocusOrAncestor(display_, [this](Window window) { return SupportsPing(window); });
}

bool TargetPing::SupportsPing(Window window) {
  Atom* protocols = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display_, window, &protocols, &count)) return false;
  const bool supported = std::find(protocols, protocols + count, net_wm_ping_) != protocols + count;
  XFree(protocols);
  return supported;
}

Window FocusOrAncestor(Display* display, const std::function<bool(Window)>& wanted) {
  Window window = None;
  int revert_to = 0;
  XGetInputFocus(display, &window, &revert_to);
  const Window root = DefaultRootWindow(display);
  while (window != None && window != PointerRoot && window != root) {
    if (wanted(window)) return window;
    Window parent = None;
    Window tree_root = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &tree_root, &parent, &children, &count)) return None;
    if (children != nullptr) XFree(children);
    window = parent;
  }
  return None;
}

}  // namespace parleon
