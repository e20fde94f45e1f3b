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

// A process with one thread, at one moment.
struct ProcessState {
  std::optional<BlockedCall> blocked;  // nullopt while it runs
  std::uint64_t switches = 0;          // how often it has been taken off the processor
};

// The call in the kernel's text of /proc/PID/syscall ("number, six arguments, stack pointer and
// program counter" in hexadecimal); nullopt for a thread that runs or is blocked outside a call.
std::optional<BlockedCall> ReadBlockedCall(std::string_view text);

// The number after "NAME:" in the kernel's text of /proc/PID/status; nullopt when it has none.
std::optional<std::uint64_t> ReadStatusNumber(std::string_view status, std::string_view name);

// The state of a process that has one thread; nullopt when it has more, or cannot be looked at
// (gone, another user's, no tracing allowed).
std::optional<ProcessState> StateOf(int pid);

}  // namespace parleon::x11
