#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "platform/common/queued_toggles.h"
#include "platform/common/toggle_request.h"
#include "platform/key_state.h"
#include "platform/qt/local_socket.h"

namespace parleon {

// The running program's end of "parleon --toggle", the command a desktop without global keys
// for programs (GNOME, KDE) runs from a keyboard shortcut, and how a second start finds the first:
// a local socket in $XDG_RUNTIME_DIR, held by the one instance of the user's session (the first
// to start locks a file beside it for as long as it runs). Each toggle reads as one press and
// release of F12, so it starts and stops sending as the key does. Other programs are not trusted
// to behave: a request is one short line that must come within kClientDeadlineMs, at most
// kMaxClients are served at once, and a server that fails listens again.
class ToggleChannel {
 public:
  static constexpr int kClientDeadlineMs = 2000;
  static constexpr int kMaxClients = 4;

  // Takes the session's socket, unless another running instance holds it.
  ToggleChannel();
  ~ToggleChannel();
  ToggleChannel(const ToggleChannel&) = delete;
  ToggleChannel& operator=(const ToggleChannel&) = delete;

  // Whether another running instance holds the session (this one should not start).
  bool HeldElsewhere() const { return hold_ == Hold::kElsewhere; }
  // Whether this instance listens on the socket (false: another holds it, or none can be made).
  bool Listening() const { return server_.IsListening(); }
  // The key state to poll: the key itself as `f12` reads it (none: never down), and every toggle
  // that was answered "ok". Lives no longer than the channel.
  std::unique_ptr<KeyState> KeyStateWith(std::unique_ptr<KeyState> f12);
  // What a "show" request runs (until it is set, such a request is answered and does nothing).
  void SetShowWindow(std::function<void()> show_window) { show_window_ = std::move(show_window); }

 private:
  enum class Hold { kHere, kElsewhere, kNobody };
  // A connection being served, or one closed that is yet to be let go.
  struct Client {
    Client(kernel::LocalStream stream, const std::function<void(Client&)>& read);
    LocalSocket socket;
    std::string received;
    QTimer deadline;
  };

  Hold Lock(const QString& path);
  bool Listen();
  void ListenAgainIfStopped();
  void Accept(kernel::LocalStream stream);
  void Read(Client& client);
  void Take(LocalSocket& socket, ToggleRequest request);

  const QString path_;
  int lock_fd_ = -1;
  Hold hold_ = Hold::kNobody;
  QueuedToggles toggles_;
  std::function<void()> show_window_;
  bool relistening_ = false;   // the server stopped and has not listened again yet
  std::list<Client> clients_;  // a list, as each is watched where it stands
  LocalServer server_;
  QTimer watch_;
};

// The socket the channel listens on; empty when $XDG_RUNTIME_DIR is not set.
QString ToggleSocketPath();

// Toggles sending in the running instance, waiting at most about two seconds in all. The empty
// text on success, otherwise what went wrong, as a line for the terminal.
std::string SendToggle();

// Asks the instance that holds the session to bring its main window to the front, the same way.
std::string ShowRunningInstance();

}  // namespace parleon
