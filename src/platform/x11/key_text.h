#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// What a message asks the keyboard to type, before any keymap is looked at.
namespace parleon {

// The Enter key among the characters KeystrokeText returns; a carriage return in the text itself
// is never typed, so the code cannot be mistaken for one.
inline constexpr char32_t kEnterKey = U'\r';

// The keys to type for text in key syntax: each exact "{ENTER}" becomes kEnterKey, every other
// character stands for itself, except the control characters that IsLeftOutControl leaves out.
std::vector<char32_t> KeystrokeText(std::string_view keys);

// The keysym that names the character (or kEnterKey) when it is put on a free key: Latin-1 and
// the keys Tab and Return by their own keysyms, every other character by its Unicode keysym.
std::uint32_t KeysymForCharacter(char32_t character);

}  // namespace parleon
