#include "platform/x11/target_input.h"

#include <X11/Xatom.h>

#include "platform/x11/target_ping.h"

namespace parleon::x11 {

TargetInput::TargetInput(Display* display)
    : display_(display), net_wm_pid_(XInternAtom(display, "_NET_WM_PID", False)) {}

bool TargetInput::Watch() {
  watched_.clear();
  waiting_for_input_.reset();
  const std::optional<std::string> server = ServerAddress();
  const std::optional<int> process = FocusProcess();
  if (!server || !process) return false;
  for (std::uint32_t inode : SocketInodesOf(*process)) {
    const std::optional<UnixSocketState> end = sockets_.Query(inode);
    if (!end || end->peer == 0) continue;
    const std::optional<UnixSocketState> server_end = sockets_.Query(end->peer);
    if (server_end && server_end->name == *server) watched_.push_back(inode);
  }
  if (watched_.empty()) return false;
  process_ = *process;
  waiting_for_input_ = BlockedCallOf(process_);
  return true;
}

std::optional<std::size_t> TargetInput::Unread() const {
  if (watched_.empty()) return std::nullopt;
  std::size_t unread = 0;
  for (std::uint32_t inode : watched_) {
    const std::optional<UnixSocketState> end = sockets_.Query(inode);
    if (!end) return std::nullopt;
    unread += end->unread;
  }
  return unread;
}

std::optional<bool> TargetInput::Idle() const {
  if (!waiting_for_input_) return std::nullopt;
  return BlockedCallOf(process_) == waiting_for_input_;
}

// The address our own connection reached the server at, which its other local clients share;
// nullopt for a connection that is not local.
std::optional<std::string> TargetInput::ServerAddress() const {
  const std::optional<std::uint32_t> ours = SocketInodeOfFd(ConnectionNumber(display_));
  const std::optional<UnixSocketState> our_end = ours ? sockets_.Query(*ours) : std::nullopt;
  if (!our_end || our_end->peer == 0) return std::nullopt;
  const std::optional<UnixSocketState> server_end = sockets_.Query(our_end->peer);
  if (!server_end || server_end->name.empty()) return std::nullopt;
  return server_end->name;
}

std::optional<int> TargetInput::FocusProcess() {
  std::optional<int> process;
  FocusOrAncestor(display_, [&](Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display_, window, net_wm_pid_, 0, 1, False, XA_CARDINAL,
                                         &type, &format, &count, &after, &data) == Success;
    if (read && type == XA_CARDINAL && format == 32 && count == 1) {
      const unsigned long pid = *reinterpret_cast<const unsigned long*>(data);
      if (pid > 0 && pid <= 0x7fffffff) process = static_cast<int>(pid);
    }
    if (data != nullptr) XFree(data);
    return process.has_value();
  });
  return process;
}

}  // namespace parleon::x11
