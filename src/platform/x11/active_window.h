#pragma once

#include <memory>

namespace parleon::x11 {

class XConnection;

// What the window manager says is the active window (_NET_ACTIVE_WINDOW on the root window).
// Under Xwayland on GNOME it names the X11 window in front, and no window while a native one is.
enum class ActiveKind { kUnknown, kNone, kX11Window };

// The active window of the X display, followed through the root window's property changes on a
// connection of its own.
class ActiveWindow {
 public:
  // Null without a display, or where no window manager keeps the property.
  static std::unique_ptr<ActiveWindow> Open();
  ~ActiveWindow();

  // The connection's descriptor, readable when the server has sent something.
  int Descriptor() const;
  // Reads what the server sent; true when the active window may have changed since.
  bool TakeChanges();
  // The active window now; kUnknown when the connection is lost or the property unreadable.
  ActiveKind Read();

 private:
  explicit ActiveWindow(std::unique_ptr<XConnection> connection);

  std::unique_ptr<XConnection> connection_;
  unsigned long property_;  // the _NET_ACTIVE_WINDOW atom
};

}  // namespace parleon::x11
