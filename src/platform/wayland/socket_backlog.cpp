/*
 * Reports the fullest of a process's local sockets: Watch stores their inodes once, and
 * UnreadBytes queries each anew, so sockets opened after Watch are not counted.
 */
#include "platform/wayland/socket_backlog.h"

#include <algorithm>

namespace parleon::wayland {

void SocketBacklog::Watch(int pid) {
  inodes_ = kernel::SocketInodesOf(pid);
  if (inodes_.size() > kMostSockets) inodes_.resize(kMostSockets);
}

std::optional<std::size_t> SocketBacklog::UnreadBytes() const {
  std::optional<std::size_t> most;
  for (std::uint32_t inode : inodes_) {
    if (const std::optional<kernel::UnixSocketState> state = sockets_.Query(inode)) {
      // A socket with nothing unread gives 0, not nullopt.
      most = std::max(most.value_or(0), state->unread);
    }
  }
  return most;
}

}  // namespace parleon::wayland
