/*
 * Cuts key syntax at its Enter tokens into a list of characters, and gives the keysym for one such
 * character. Text between tokens passes the control filter in AppendTyped, while kEnterKey is
 * pushed directly.
 */
#include "platform/x11/key_text.h"

#include <cstddef>

#include "platform/control_characters.h"
#include "platform/key_sender.h"
#include "platform/text_encoding.h"

namespace parleon {
namespace {

constexpr std::uint32_t kTabKeysym = 0xFF09;
constexpr std::uint32_t kReturnKeysym = 0xFF0D;
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

void AppendTyped(std::vector<char32_t>& keys, std::string_view text) {
  for (char32_t character : DecodeUtf8(text)) {
    if (!IsLeftOutControl(character)) keys.push_back(character);
  }
}

}  // namespace

std::vector<char32_t> KeystrokeText(std::string_view keys) {
  std::vector<char32_t> typed;
  for (std::size_t at = keys.find(kEnterToken); at != std::string_view::npos;
       at = keys.find(kEnterToken)) {
    AppendTyped(typed, keys.substr(0, at));
    typed.push_back(kEnterKey);
    // Dropping the token keeps the next offset relative to what remains: "a{ENTER}b" yields a,
    // kEnterKey, b.
    keys.remove_prefix(at + kEnterToken.size());
  }
  AppendTyped(typed, keys);
  return typed;
}

std::uint32_t KeysymForCharacter(char32_t character) {
  if (character == kEnterKey) return kReturnKeysym;
  if (character == U'\t') return kTabKeysym;
  const bool latin1 =
      (character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF);
  // For example, U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
  return latin1 ? character : kUnicodeKeysymBase + character;
}

}  // namespace parleon
