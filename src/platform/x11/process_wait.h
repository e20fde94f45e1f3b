#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Where a process of this machine waits, as the kernel shows it to a user allowed to trace it.
namespace parleon::x11 {

// A system call a thread is blocked in, told apart from the same call made elsewhere by the
// depth of the stack it was made from.
struct BlockedCall {
  long number = 0;
  std::uint64_t stack_pointer = 0;
  friend bool operator==(const BlockedCall&, const BlockedCall&) = default;
};

// The call in the kernel's text of /proc/PID/syscall ("number, six arguments, stack pointer and
// program counter" in hexadecimal); nullopt for a thread that runs or is blocked outside a call.
std::optional<BlockedCall> ReadBlockedCall(std::string_view text);

// The call the process's only thread is blocked in; nullopt when it runs, when it has more
// threads than one, or when it cannot be looked at (gone, another user's, no tracing allowed).
std::optional<BlockedCall> BlockedCallOf(int pid);

}  // namespace parleon::x11
