#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/kernel/local_socket.h"
#include "platform/wayland/socket_backlog.h"
#include "platform/wayland/sway_ipc.h"

namespace parleon::wayland {

// The kind of the window in front (the one with the keyboard focus) and how far behind it is
// with its keys, asked without waiting, for the pace of the keys typed into it.
class FrontWindow {
 public:
  virtual ~FrontWindow() = default;
  // Asks anew; the answer to an earlier question, should it still come, is dropped. false when
  // it cannot be asked: no answer will come.
  virtual bool Ask() = 0;
  // Whether the window is an X11 one, read without waiting: nullopt while the answer has not come,
  // and once the connection is lost.
  virtual std::optional<bool> IsX11() = 0;
  // The most bytes its process has not read yet from a socket (the keys it has still to take);
  // nullopt when unknown.
  virtual std::optional<std::size_t> UnreadBytes() = 0;
};

// The window in front as sway's get_tree (through the socket $SWAYSOCK names) tells it, on a
// connection of its own made at the first question, so that it serves a sender without a
// hotkey's connection. A connection refused, or one that breaks or whose stream is out of step,
// is closed, and nothing is known from then on.
class SwayFrontWindow : public FrontWindow {
 public:
  // nullptr when $SWAYSOCK names no socket.
  static std::unique_ptr<SwayFrontWindow> ForSession();

  bool Ask() override;
  std::optional<bool> IsX11() override;
  std::optional<std::size_t> UnreadBytes() override { return backlog_.UnreadBytes(); }

 private:
  explicit SwayFrontWindow(std::string path) : path_(std::move(path)) {}
  void Drop();

  std::string path_;  // emptied once the connection was made or refused
  kernel::LocalStream socket_;
  IpcReader reader_;
  int questions_ = 0;  // asked and not answered yet
  std::optional<bool> x11_;
  SocketBacklog backlog_;  // of the focused window's process
};

}  // namespace parleon::wayland
