#include "platform/x11/process_wait.h"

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

bool SingleThreaded(int pid) {
  const std::string status = ProcFile(pid, "status");
  constexpr std::string_view kThreads = "\nThreads:\t";
  const std::size_t at = status.find(kThreads);
  return at != std::string::npos && status.compare(at + kThreads.size(), 2, "1\n") == 0;
}

// The next field, a number in base 10 (the call's number) or 16 with its 0x (the others).
template <typename Number>
bool ReadField(std::string_view& text, Number& number, int base) {
  while (text.starts_with(' ')) text.remove_prefix(1);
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
  std::array<std::uint64_t, 6> arguments{};
  for (std::uint64_t& argument : arguments) {
    if (!ReadField(text, argument, 16)) return std::nullopt;
  }
  if (!ReadField(text, call.stack_pointer, 16)) return std::nullopt;
  return call;
}

std::optional<BlockedCall> BlockedCallOf(int pid) {
  if (!SingleThreaded(pid)) return std::nullopt;
  return ReadBlockedCall(ProcFile(pid, "syscall"));
}

}  // namespace parleon::x11
