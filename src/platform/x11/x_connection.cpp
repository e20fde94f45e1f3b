/*
 * Opens connections to the X server and keeps X errors from ending the process. Xlib's error
 * handlers belong to the whole process, so XErrorTrap swaps in its own and puts the earlier ones
 * back when it goes out of scope. XConnection opens and closes its display inside such a trap, and
 * LazyXConnection puts the opening off until first use.
 */
#include "platform/x11/x_connection.h"

#include <cstdlib>
#include <utility>

namespace parleon::x11 {
namespace {

// Grows for the whole run and is never set back; a trap subtracts its starting value. With 2
// before and 5 now, errors() gives 3.
int error_count = 0;

int CountError(Display*, XErrorEvent*) {
  ++error_count;
  return 0;
}

// Returning hands over to the connection's exit handler, which marks it lost.
int IgnoreIoError(Display*) { return 0; }

bool WaylandWithoutX() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland != nullptr && *wayland != '\0';
}

}  // namespace

XConnection::XConnection() {
  XErrorTrap trap;
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    open_failure_ = WaylandWithoutX() ? OpenFailure::kWaylandOnly : OpenFailure::kNoDisplay;
    return;
  }
  // Xlib keeps this address, so the object must not move while the display is open.
  XSetIOErrorExitHandler(display_, &XConnection::OnConnectionLost, this);
}

XConnection::~XConnection() {
  // Tests the raw pointer, since display() is null for a lost connection, which is closed here
  // too.
  if (display_ == nullptr) return;
  XErrorTrap trap;
  XCloseDisplay(display_);
}

void XConnection::OnConnectionLost(Display*, void* connection) {
  static_cast<XConnection*>(connection)->lost_ = true;
}

LazyXConnection::LazyXConnection(std::function<void(Display*)> set_up)
    : set_up_(std::move(set_up)) {}

XConnection& LazyXConnection::Open() {
  if (connection_) return *connection_;
  // A failed open is kept as well, so later calls report the same failure without trying again.
  connection_.emplace();
  if (Display* display = connection_->display(); display != nullptr && set_up_) {
    XErrorTrap trap;
    set_up_(display);
  }
  return *connection_;
}

XErrorTrap::XErrorTrap()
    : errors_before_(error_count),
      previous_error_handler_(XSetErrorHandler(&CountError)),
      previous_io_error_handler_(XSetIOErrorHandler(&IgnoreIoError)) {}

XErrorTrap::~XErrorTrap() {
  XSetErrorHandler(previous_error_handler_);
  XSetIOErrorHandler(previous_io_error_handler_);
}

int XErrorTrap::errors() const { return error_count - errors_before_; }

std::optional<unsigned long> ReadOneValueProperty(Display* display, Window window, Atom property,
                                                  Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<unsigned long> value;
  if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actual_type, &format,
                         &count, &after, &data) == Success &&
      actual_type == type && format == 32 && count == 1) {
    value = *reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items over as longs
  }
  if (data != nullptr) XFree(data);
  return value;
}

}  // namespace parleon::x11
