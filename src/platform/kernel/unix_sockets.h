#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The kernel's view of local (Unix domain) stream sockets, by inode number: what a process can
// learn of another process's connection without touching it.
namespace parleon::kernel {

struct UnixSocketState {
  std::uint32_t peer = 0;  // the inode of the other end; 0 when unconnected
  // Bytes that have arrived and wait to be read.
  std::size_t unread = 0;
  // The address it is bound to, an abstract one starting with '@'; the end a server accepted
  // carries the address its client connected to. Empty when unbound.
  std::string name;
  friend bool operator==(const UnixSocketState&, const UnixSocketState&) = default;
};

// Asks the kernel's socket diagnostics (which need no privilege) about sockets of any process.
class UnixSockets {
 public:
  UnixSockets();
  ~UnixSockets();
  UnixSockets(const UnixSockets&) = delete;
  UnixSockets& operator=(const UnixSockets&) = delete;

  // The socket's state; nullopt when it does not exist (any more) or the kernel does not tell.
  std::optional<UnixSocketState> Query(std::uint32_t inode) const;

 private:
  int netlink_ = -1;
};

// The inode of the socket open as `fd` in this process; nullopt when it is no socket.
std::optional<std::uint32_t> SocketInodeOfFd(int fd);

// The inodes of the sockets the process holds open; empty when it cannot be looked at (gone,
// or another user's).
std::vector<std::uint32_t> SocketInodesOf(int pid);

}  // namespace parleon::kernel
