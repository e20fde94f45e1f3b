#include "platform/x11/x11_focus_watch.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <optional>

#include "platform/x11/x_connection.h"

namespace parleon::x11 {

class X11FocusWatch::Server {
 public:
  Server()
      : connection_([this](Display* display) {
          active_window_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
          wm_pid_ = XInternAtom(display, "_NET_WM_PID", False);
        }) {}

  // Opens the connection at the first call; null when there is no connection (any more).
  Display* display() { return connection_.display(); }

  // The window manager's active window (None when it names none); nullopt when no window
  // manager keeps one.
  std::optional<Window> ActiveWindow() {
    std::optional<unsigned long> value =
        ReadOneValueProperty(display(), DefaultRootWindow(display()), active_window_, XA_WINDOW);
    if (!value) return std::nullopt;
    return static_cast<Window>(*value);
  }

  // The top-level window (a child of the root) that holds the input focus; None when none does.
  Window InputFocusTop() {
    Display* x = display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    const Window root = DefaultRootWindow(x);
    while (focus != None && focus != PointerRoot && focus != root) {
      Window parent_root = None, parent = None;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(x, focus, &parent_root, &parent, &children, &count) == 0) return None;
      if (children != nullptr) XFree(children);
      if (parent == root) return focus;
      focus = parent;
    }
    return None;
  }

  bool OwnWindow(Window window) {
    const std::optional<unsigned long> pid =
        ReadOneValueProperty(display(), window, wm_pid_, XA_CARDINAL);
    return pid && *pid == static_cast<unsigned long>(getpid());
  }

 private:
  LazyXConnection connection_;
  Atom active_window_ = None;
  Atom wm_pid_ = None;
};

X11FocusWatch::X11FocusWatch(bool every_window)
    : server_(std::make_unique<Server>()), every_window_(every_window) {}

X11FocusWatch::~X11FocusWatch() = default;

std::optional<FocusedWindow> X11FocusWatch::Focused() {
  if (server_->display() == nullptr) return std::nullopt;
  XErrorTrap trap;
  const std::optional<Window> active = server_->ActiveWindow();
  const Window window = active ? *active : server_->InputFocusTop();
  if (window == None || trap.errors() > 0) return std::nullopt;
  const bool own = server_->OwnWindow(window);
  // The window may have gone between the two questions.
  if (trap.errors() > 0 || server_->display() == nullptr) return std::nullopt;
  return FocusedWindow{window, own};
}

bool X11FocusWatch::Closed(WindowId window) {
  Display* display = server_->display();
  if (display == nullptr) return false;
  XErrorTrap trap;
  XWindowAttributes attributes;
  // A window that is gone answers with an error.
  const bool exists = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0;
  if (server_->display() == nullptr) return false;
  return !exists || trap.errors() > 0;
}

}  // namespace parleon::x11
