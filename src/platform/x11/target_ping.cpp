/*
 * Sends a ping to the focused window, or an ancestor that takes pings, and waits for the client to
 * return it by way of the root window. Send picks the window and selects the root's events, which
 * must come before the ping or the answer could be missed. SendAgain pings the same window under a
 * new number, Answered accepts the latest number alone, and Finish drops the selection.
 */
#include "platform/x11/target_ping.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace parleon::x11 {
namespace {

struct Answer {
  Atom wm_protocols;
  Atom net_wm_ping;
  Window window;
  long stamp;
};

// The pinged window is looked up in the message's data, because a client that answers puts the
// root in the `window` field.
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
  SendAgain();
  return true;
}

void TargetPing::SendAgain() {
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = window_;
  ping.xclient.message_type = wm_protocols_;
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(net_wm_ping_);
  // A fresh number keeps late answers apart: after pings 7 and 8, an answer to 7 no longer counts.
  ping.xclient.data.l[1] = ++stamp_;
  ping.xclient.data.l[2] = static_cast<long>(window_);
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display_, window_, False, NoEventMask, &ping);
  XFlush(display_);
}

bool TargetPing::Answered(std::chrono::steady_clock::time_point until) {
  Answer answer{wm_protocols_, net_wm_ping_, window_, stamp_};
  for (;;) {
    // Events already in Xlib's queue would not wake ppoll, so the queue is filled and searched
    // before every wait. Events that do not match stay in it.
    XEventsQueued(display_, QueuedAfterReading);
    XEvent event;
    if (XCheckIfEvent(display_, &event, &IsAnswer, reinterpret_cast<XPointer>(&answer))) {
      return true;
    }
    const auto left = until - std::chrono::steady_clock::now();
    // Checked after the search, so a deadline already past still gets one look at the queue.
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    // Worked out anew each turn, so unrelated events do not prolong the wait. 1.5 seconds left
    // becomes 1 second and 500,000,000 nanoseconds.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000),
                        static_cast<long>(nanoseconds % 1'000'000'000)};
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // An interrupted wait leaves `revents` at its initial 0 and goes round again.
    if (ppoll(&connection, 1, &wait, nullptr) < 0 && errno != EINTR) return false;
    if ((connection.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  }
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

// Tests the focus, then each parent in turn, and stops at the root without testing it. None and
// PointerRoot are focus values that name no window, so they end the climb before any query.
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
    // Only the parent is wanted, but Xlib allocates the list of children and leaves it to the
    // caller to free.
    if (children != nullptr) XFree(children);
    window = parent;
  }
  return None;
}

}  // namespace parleon::x11
