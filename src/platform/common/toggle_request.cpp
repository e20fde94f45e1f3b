/*
 * Cuts the first line out of the bytes received so far and compares it, newline included, with the
 * protocol's fixed lines. No state is kept between calls, so each one needs the bytes from the
 * start.
 */
#include "platform/common/toggle_request.h"

namespace parleon {
namespace {

enum class LineState { kIncomplete, kComplete, kTooLong };

struct FirstLine {
  LineState state;
  std::string_view text;  // newline included; set when complete
};

FirstLine ReadFirstLine(std::string_view received) {
  // A newline at index 63 still counts; one at index 64 lies outside the window.
  const std::string_view window = received.substr(0, kMaxToggleLineBytes);
  const std::size_t newline = window.find('\n');
  if (newline != std::string_view::npos)
    return {LineState::kComplete, window.substr(0, newline + 1)};
  return {window.size() < kMaxToggleLineBytes ? LineState::kIncomplete : LineState::kTooLong, {}};
}

}  // namespace

ToggleRequest ReadToggleRequest(std::string_view received) {
  const FirstLine line = ReadFirstLine(received);
  if (line.state == LineState::kIncomplete) return ToggleRequest::kIncomplete;
  if (line.text == kToggleRequestLine) return ToggleRequest::kToggle;
  if (line.text == kShowRequestLine) return ToggleRequest::kShow;
  // A line that is too long carries empty text, which equals neither request, so it ends here too.
  return ToggleRequest::kRefused;
}

ToggleAnswer ReadToggleAnswer(std::string_view received) {
  const FirstLine line = ReadFirstLine(received);
  if (line.state == LineState::kIncomplete) return ToggleAnswer::kIncomplete;
  if (line.text == kOkAnswerLine) return ToggleAnswer::kOk;
  if (line.text == kBusyAnswerLine) return ToggleAnswer::kBusy;
  return ToggleAnswer::kWrong;
}

}  // namespace parleon
