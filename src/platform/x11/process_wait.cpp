/*
 * Turns the kernel's text about a process into numbers: two readers work on text alone, and
 * StateOf hands them the files it has read. A file that cannot be opened reads as an empty string,
 * so a process that has gone shows up as missing text.
 */
#include "platform/x11/process_wait.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace parleon::x11 {
namespace {

std::string ProcFile(int pid, std::string_view name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + std::string(name));
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The next field, a number in base 10 (the call's number) or 16 with its 0x (the others).
template <typename Number>
bool ReadField(std::string_view& text, Number& number, int base) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  // from_chars knows no prefix: left in place, "0x7f" would read as 0 and stop at the x.
  if (base == 16) {
    if (!text.starts_with("0x")) return false;
    text.remove_prefix(2);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

}  // namespace

std::optional<BlockedCall> ReadBlockedCall(std::string_view text) {
  BlockedCall call;
  if (!ReadField(text, call.number, 10) || call.number < 0) return std::nullopt;
  // Read only to step over them to the stack pointer.
  std::array<std::uint64_t, 6> arguments{};
  for (std::uint64_t& argument : arguments) {
    if (!ReadField(text, argument, 16)) return std::nullopt;
  }
  if (!ReadField(text, call.stack_pointer, 16)) return std::nullopt;
  return call;
}

std::optional<std::uint64_t> ReadStatusNumber(std::string_view status, std::string_view name) {
  for (std::size_t at = 0; at < status.size();) {
    // A last line without a newline ends at the end of the text, and the step past it ends the
    // loop.
    const std::size_t end = std::min(status.find('\n', at), status.size());
    std::string_view line = status.substr(at, end - at);
    at = end + 1;
    // The colon must follow at once, so a longer name that begins the same does not match.
    if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") continue;
    line.remove_prefix(name.size() + 1);
    while (line.starts_with(' ') || line.starts_with('\t')) line.remove_prefix(1);
    std::uint64_t number = 0;
    if (std::from_chars(line.data(), line.data() + line.size(), number).ec != std::errc()) break;
    return number;
  }
  return std::nullopt;
}

std::optional<ProcessState> StateOf(int pid) {
  const std::string status = ProcFile(pid, "status");
  const auto voluntary = ReadStatusNumber(status, "voluntary_ctxt_switches");
  const auto involuntary = ReadStatusNumber(status, "nonvoluntary_ctxt_switches");
  // A missing thread count is unequal to 1 as well, so an unreadable status file ends here.
  if (ReadStatusNumber(status, "Threads") != 1 || !voluntary || !involuntary) return std::nullopt;
  const std::string call = ProcFile(pid, "syscall");
  if (call.empty()) return std::nullopt;
  // Text that names no call still gives a state, with `blocked` empty.
  return ProcessState{ReadBlockedCall(call), *voluntary + *involuntary};
}

}  // namespace parleon::x11
