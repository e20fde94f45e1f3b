#pragma once

#include <cstddef>
#include <string_view>

// The line protocol of the toggle command's socket: a client sends one short request line, the
// running program answers with one line and ends the connection.
namespace parleon {

inline constexpr std::string_view kToggleRequestLine = "toggle\n";
inline constexpr std::string_view kShowRequestLine = "show\n";
inline constexpr std::string_view kOkAnswerLine = "ok\n";
// Nothing was done, the request may be tried again later.
inline constexpr std::string_view kBusyAnswerLine = "busy\n";

// The most either side reads of a line, newline included: a peer that sends this much without a
// newline is not speaking the protocol.
inline constexpr std::size_t kMaxToggleLineBytes = 64;

enum class ToggleRequest { kIncomplete, kToggle, kShow, kRefused };

// What the bytes a client has sent so far ask for. Only the first line counts, and only its exact
// text; kIncomplete until a newline comes within the first kMaxToggleLineBytes bytes, kRefused for
// any other line or for that many bytes without a newline. Never needs more than
// kMaxToggleLineBytes bytes to decide.
ToggleRequest ReadToggleRequest(std::string_view received);

enum class ToggleAnswer { kIncomplete, kOk, kBusy, kWrong };

// What the bytes the running program has answered so far say, by the same rules as a request.
ToggleAnswer ReadToggleAnswer(std::string_view received);

}  // namespace parleon
