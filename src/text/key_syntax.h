#pragma once

#include <string_view>
#include <vector>

// The key syntax of a message, read once for every key sender.
namespace parleon {

// The exact token that presses Enter; every other character is typed as the character it is, so
// no text can produce a modifier chord or a named key.
inline constexpr std::string_view kEnterToken = "{ENTER}";

// Stands for a press of Enter among the keys ReadKeySyntax returns. A carriage return of the
// text itself is a left-out control character, so the two cannot be mixed up.
inline constexpr char32_t kEnterPress = U'\r';

// Tab is typed; every other C0 or C1 control and DEL is left out. A chat box can do nothing
// useful with them, and a stray line break must not send half a message.
constexpr bool IsLeftOutControl(char32_t character) {
  return character != U'\t' && (character < 0x20 || (character >= 0x7F && character <= 0x9F));
}

// The keys a message in key syntax (UTF-8) asks for, in order: each exact "{ENTER}" as
// kEnterPress, every other character as itself, except the left-out controls and the bytes that
// start no well-formed UTF-8 sequence.
std::vector<char32_t> ReadKeySyntax(std::string_view keys);

}  // namespace parleon
