#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>

// This header pulls in Xlib, whose macros clash with Qt's names: include it from .cpp files of
// this folder only.
namespace parleon::x11 {

// Why no connection could be made.
enum class OpenFailure { kNone, kNoDisplay, kWaylandOnly };

// A display connection of our own. A lost connection marks it lost instead of ending the
// process, as Xlib does by default.
class XConnection {
 public:
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // Null when no display could be opened or the connection has been lost.
  Display* display() const { return lost_ ? nullptr : display_; }
  OpenFailure open_failure() const { return open_failure_; }
  bool lost() const { return lost_; }

 private:
  static void OnConnectionLost(Display* display, void* connection);

  Display* display_ = nullptr;
  OpenFailure open_failure_ = OpenFailure::kNone;
  bool lost_ = false;
};

// A display connection opened, and set up, where it is first used rather than at start-up.
class LazyXConnection {
 public:
  // `set_up` runs once, right after the connection is opened and only if it opened, inside an
  // XErrorTrap.
  explicit LazyXConnection(std::function<void(Display*)> set_up = {});

  // The connection, opened at the first call; what it reports about failure is XConnection's.
  XConnection& Open();
  // Open().display(): null when no display could be opened or the connection has been lost.
  Display* display() { return Open().display(); }
  // Whether Open() has been called.
  bool Opened() const { return connection_.has_value(); }

 private:
  std::function<void(Display*)> set_up_;
  std::optional<XConnection> connection_;
};

// While alive, X errors are counted instead of ending the process, and a broken connection
// returns into the caller. Every use of an XConnection's display runs inside one.
class XErrorTrap {
 public:
  XErrorTrap();
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // X errors received since the trap was set (requests must have been synced to be counted).
  int errors() const;

 private:
  int errors_before_;
  XErrorHandler previous_error_handler_;
  XIOErrorHandler previous_io_error_handler_;
};

// A property of `window` that holds one 32-bit value of `type` (a window, a cardinal); nullopt
// when it is missing, of another form, or cannot be read.
std::optional<unsigned long> ReadOneValueProperty(Display* display, Window window, Atom property,
                                                  Atom type);

}  // namespace parleon::x11
