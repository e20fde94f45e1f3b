#include "messages/recovery.h"

#include <charconv>
#include <exception>
#include <optional>
#include <string_view>

namespace parleon {
namespace {

constexpr char kLengthEnd = ':';
constexpr char kMessageEnd = '\n';
// More than any list the program holds (four quick-save files at their largest): a larger file
// is none of the program's and is not read.
constexpr std::size_t kLargestRecovery = 256 * 1024 * 1024;

// Takes one message from the front of bytes; nullopt when what is there is no whole message.
std::optional<std::string> TakeMessage(std::string_view& bytes) {
  const std::size_t colon = bytes.find(kLengthEnd);
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + colon, length);
  if (error != std::errc() || end != bytes.data() + colon) return std::nullopt;
  const std::string_view rest = bytes.substr(colon + 1);
  if (rest.size() <= length || rest[length] != kMessageEnd) return std::nullopt;
  std::string message(rest.substr(0, length));
  bytes = rest.substr(length + 1);
  return message;
}

}  // namespace

Recovery::Recovery(Files& files) : files_(files) {}

bool Recovery::Keep(const MessageList& list) {
  try {
    std::string bytes;
    for (int index = 0; index < list.Count(); ++index) {
      const std::string text = list.Text(index);
      bytes += std::to_string(text.size());
      bytes += kLengthEnd;
      bytes += text;
      bytes += kMessageEnd;
    }
    return files_.ReplaceAll(files_.RecoveryPath(), bytes);
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> Recovery::Kept() {
  std::vector<std::string> messages;
  try {
    const std::optional<std::string> bytes =
        files_.ReadAll(files_.RecoveryPath(), kLargestRecovery);
    if (!bytes) return messages;
    std::string_view rest = *bytes;
    while (std::optional<std::string> message = TakeMessage(rest)) {
      messages.push_back(std::move(*message));
    }
  } catch (const std::exception&) {
  }
  return messages;
}

void Recovery::Forget() {
  try {
    files_.ReplaceAll(files_.RecoveryPath(), {});
  } catch (const std::exception&) {
  }
}

}  // namespace parleon
