#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/kernel/unix_sockets.h"

namespace parleon::wayland {

// How much a process has not read yet from its local sockets, the kernel's own count: for the
// focused window, the keys the compositor passed on that it has still to take. A window that
// stops reading for a while (busy, or not given the CPU) gets no more keys meanwhile, as the
// compositor drops a client whose socket overflows.
class SocketBacklog {
 public:
  // Watches the local sockets the process holds now (the first kMostSockets); none when its
  // folder in /proc cannot be read.
  void Watch(int pid);
  // The most bytes unread on any watched socket; nullopt when none is watched or the kernel does
  // not tell.
  std::optional<std::size_t> UnreadBytes() const;

  static constexpr std::size_t kMostSockets = 64;

 private:
  kernel::UnixSockets sockets_;
  std::vector<std::uint32_t> inodes_;
};

}  // namespace parleon::wayland
