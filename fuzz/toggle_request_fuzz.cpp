// Any bytes as what a client of the toggle socket sends (and as what the command reads back): the
// first line alone decides, only its exact text is taken, a decision needs no more than the
// cap and never changes as more bytes come, and without a newline the cap ends the wait.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/common/toggle_request.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool StartsWith(std::string_view bytes, std::string_view line) {
  return bytes.substr(0, line.size()) == line;
}

template <typename Result, typename Read>
void CheckReader(std::string_view bytes, Read read, Result incomplete) {
  const Result whole = read(bytes);
  const std::string_view window = bytes.substr(0, parleon::kMaxToggleLineBytes);
  Check(read(window) == whole);
  const bool waits =
      window.find('\n') == std::string_view::npos && window.size() < parleon::kMaxToggleLineBytes;
  Check((whole == incomplete) == waits);
  for (std::size_t size = 0; size <= window.size(); ++size) {
    const Result part = read(window.substr(0, size));
    Check(part == incomplete || part == whole);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckReader(bytes, parleon::ReadToggleRequest, parleon::ToggleRequest::kIncomplete);
  CheckReader(bytes, parleon::ReadToggleAnswer, parleon::ToggleAnswer::kIncomplete);
  using parleon::ToggleRequest;
  const ToggleRequest request = parleon::ReadToggleRequest(bytes);
  Check((request == ToggleRequest::kToggle) == StartsWith(bytes, parleon::kToggleRequestLine));
  Check((request == ToggleRequest::kShow) == StartsWith(bytes, parleon::kShowRequestLine));
  using parleon::ToggleAnswer;
  const ToggleAnswer answer = parleon::ReadToggleAnswer(bytes);
  Check((answer == ToggleAnswer::kOk) == StartsWith(bytes, parleon::kOkAnswerLine));
  Check((answer == ToggleAnswer::kBusy) == StartsWith(bytes, parleon::kBusyAnswerLine));
  return 0;
}
