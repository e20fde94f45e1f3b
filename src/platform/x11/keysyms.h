#pragma once

#include <cstdint>

// The keysyms a free key is given for a character.
namespace parleon::x11 {

// The keysym that names the character (or kEnterPress) when it is put on a free key: Latin-1
// and the keys Tab and Return by their own keysyms, every other character by its Unicode keysym.
std::uint32_t KeysymForCharacter(char32_t character);

}  // namespace parleon::x11
