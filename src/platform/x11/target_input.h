#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/process_wait.h"
#include "platform/x11/unix_sockets.h"

// Includes Xlib: for .cpp files of this folder only.
namespace parleon::x11 {

// How much of what the X server has sent the client of the focused window that client has not
// read yet, from the kernel's view of its connections to the server. A client can be watched
// when it runs on this machine, the server tells its process (X-Resource) and that process may
// be looked at by this user.
class TargetInput {
 public:
  explicit TargetInput(Display* display);

  // Watches the client of the focused window; false when it cannot be found or none of its
  // process's connections leads to this display's server. The call the
  // client is blocked in now, at rest between two messages, is taken as where it waits for input.
  bool Watch();
  // The bytes waiting in the watched client's connections to the server; nullopt when none is
  // watched or one of them has gone.
  std::optional<std::size_t> Unread() const;
  // Whether the watched client is back where it waits for input, so has handled every event it
  // read; nullopt when that cannot be seen (it was not at rest when watched, it has threads, it
  // may not be looked at).
  std::optional<bool> Idle() const;

 private:
  std::optional<std::string> ServerAddress() const;
  std::optional<int> FocusProcess();

  Display* display_;
  std::optional<int> resource_opcode_;  // of the X-Resource extension
  UnixSockets sockets_;
  std::vector<std::uint32_t> watched_;  // the client's ends of its connections
  int process_ = 0;
  std::optional<BlockedCall> waiting_for_input_;
};

}  // namespace parleon::x11
