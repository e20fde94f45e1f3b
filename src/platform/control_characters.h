#pragma once

namespace parleon {

// What every key sender does with a control character in a message: Tab is typed, every other
// C0 or C1 control and DEL is left out. A chat box can do nothing useful with them, and a stray
// line break must not send half a message: only "{ENTER}" presses Enter.
constexpr bool IsLeftOutControl(char32_t character) {
  return character != U'\t' && (character < 0x20 || (character >= 0x7F && character <= 0x9F));
}

}  // namespace parleon
