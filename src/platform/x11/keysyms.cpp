/*
 * Picks the keysym from the character's value alone: the two named keys first, then Latin-1
 * unchanged, then an offset for the rest.
 */
#include "platform/x11/keysyms.h"

#include "text/key_syntax.h"

namespace parleon::x11 {
namespace {

constexpr std::uint32_t kTabKeysym = 0xFF09;
constexpr std::uint32_t kReturnKeysym = 0xFF0D;
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

}  // namespace

std::uint32_t KeysymForCharacter(char32_t character) {
  if (character == kEnterPress) return kReturnKeysym;
  if (character == U'\t') return kTabKeysym;
  const bool latin1 =
      (character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF);
  // U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
  return latin1 ? character : kUnicodeKeysymBase + character;
}

}  // namespace parleon::x11
