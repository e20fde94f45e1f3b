/*
 * Follows one property of the root window on a connection of its own. A caller waits on
 * Descriptor, drains the queue with TakeChanges and, if that returns true, calls Read for the
 * present value. A lost connection shows as a null display, which TakeChanges reports as a change
 * so that the caller goes on to Read and gets kUnknown.
 */
#include "platform/x11/active_window.h"

#include <X11/Xatom.h>

#include <optional>

#include "platform/x11/x_connection.h"

namespace parleon::x11 {
namespace {

// The property's window, or nullopt when it is missing or not one window.
std::optional<Window> ReadActive(Display* display, Atom property) {
  return ReadOneValueProperty(display, DefaultRootWindow(display), property, XA_WINDOW);
}

}  // namespace

std::unique_ptr<ActiveWindow> ActiveWindow::Open() {
  auto connection = std::make_unique<XConnection>();
  Display* display = connection->display();
  if (display == nullptr) return nullptr;
  XErrorTrap trap;
  const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  // Selected before the first read, so that a change made after that read still arrives as an
  // event.
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  // A property that holds None passes, since only the optional is tested here.
  if (!ReadActive(display, property) || trap.errors() != 0) return nullptr;
  std::unique_ptr<ActiveWindow> watch(new ActiveWindow(std::move(connection)));
  watch->property_ = property;
  return watch;
}

ActiveWindow::ActiveWindow(std::unique_ptr<XConnection> connection)
    : connection_(std::move(connection)), property_(None) {}

ActiveWindow::~ActiveWindow() = default;

int ActiveWindow::Descriptor() const {
  Display* display = connection_->display();
  return display == nullptr ? -1 : ConnectionNumber(display);
}

bool ActiveWindow::TakeChanges() {
  Display* display = connection_->display();
  if (display == nullptr) return true;  // lost: Read says so
  XErrorTrap trap;
  bool changed = false;
  // The display is asked for again on each turn, because the connection can be lost while events
  // are being read.
  while (connection_->display() != nullptr && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    changed |= event.type == PropertyNotify && event.xproperty.atom == property_;
  }
  return changed || connection_->display() == nullptr;
}

ActiveKind ActiveWindow::Read() {
  Display* display = connection_->display();
  if (display == nullptr) return ActiveKind::kUnknown;
  XErrorTrap trap;
  const std::optional<Window> active = ReadActive(display, property_);
  if (!active || connection_->display() == nullptr) return ActiveKind::kUnknown;
  return *active == None ? ActiveKind::kNone : ActiveKind::kX11Window;
}

}  // namespace parleon::x11
