#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/unix_sockets.h"
#include "platform/x11/process_wait.h"

// Includes Xlib: for .cpp files of this folder only.
namespace parleon::x11 {

// How much of what the X server has sent the client of the focused window that client has not
// read yet, from the kernel's view of its connections to the server. A client can be watched
// when it runs on this machine, the server tells its process (X-Resource) and that process may
// be looked at by this user.
class TargetInput {
 public:
  explicit TargetInput(Display* display);

  // Watches the client of the focused window, again only when the focus has moved since; false
  // when it cannot be found or none of its process's connections leads to this display's
  // server. What was learnt of where the client waits for input is kept while the process is the
  // one watched before.
  bool Watch();
  // The bytes waiting in the watched client's connections to the server; nullopt when none is
  // watched or one of them has gone.
  std::optional<std::size_t> Unread() const;
  // Whether the watched client has read everything and is back where it waits for input, so has
  // handled every event it read; false while it works, and while where it waits is still being
  // learnt; nullopt when that cannot be seen (it has threads, it may not be looked at).
  std::optional<bool> Idle();

 private:
  std::optional<std::string> ServerAddress() const;
  std::optional<int> FocusProcess(Window focus) const;

  Display* display_;
  std::optional<int> resource_opcode_;  // of the X-Resource extension
  kernel::UnixSockets sockets_;
  Window focus_ = None;                 // when last watched
  std::vector<std::uint32_t> watched_;  // the client's ends of its connections
  // A call the client was seen blocked in, not woken since.
  struct Rest {
    BlockedCall call;
    std::uint64_t switches;
    std::chrono::steady_clock::time_point since;
  };
  static constexpr auto kLearnTime = std::chrono::milliseconds(5);

  int process_ = 0;
  std::optional<BlockedCall> waiting_for_input_;  // learnt
  std::optional<Rest> resting_;                   // while it is learnt
};

}  // namespace parleon::x11
