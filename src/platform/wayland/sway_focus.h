#pragma once

#include <QLocalSocket>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/wayland/socket_backlog.h"
#include "platform/wayland/sway_ipc.h"

namespace parleon::wayland {

inline constexpr std::uint32_t kIpcGetTree = 4;

struct FocusedWindowInfo {
  bool x11 = false;  // an X11 window under Xwayland
  int pid = 0;       // its process; 0 when the tree does not tell
  bool operator==(const FocusedWindowInfo&) const = default;
};

// The focused window of sway's tree, as its get_tree message answers (JSON); a window that is not
// an X11 one with no process when nothing is focused; nullopt for text that is no such tree.
std::optional<FocusedWindowInfo> FocusedWindowOf(std::string_view tree_json);

// Which kind of window has the keyboard focus, asked without waiting.
class FocusedWindow {
 public:
  virtual ~FocusedWindow() = default;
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

// The focused window as sway's IPC (through the socket $SWAYSOCK names) tells it, on a
// connection of its own made at the first question. A connection refused, or one that breaks or
// whose stream is out of step, is closed, and nothing is known from then on.
class SwayFocus : public FocusedWindow {
 public:
  // nullptr when $SWAYSOCK names no socket.
  static std::unique_ptr<SwayFocus> ForSession();

  bool Ask() override;
  std::optional<bool> IsX11() override;
  std::optional<std::size_t> UnreadBytes() override { return backlog_.UnreadBytes(); }

 private:
  explicit SwayFocus(QString path);
  void Drop();

  QString path_;  // emptied once the connection was made or refused
  QLocalSocket socket_;
  IpcReader reader_;
  int questions_ = 0;  // asked and not answered yet
  std::optional<bool> x11_;
  SocketBacklog backlog_;  // of the focused window's process
};

}  // namespace parleon::wayland
