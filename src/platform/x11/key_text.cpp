#include "platform/x11/key_text.h"

#include <cstddef>

namespace parleon {
namespace {

constexpr std::string_view kEnterToken = "{ENTER}";
constexpr std::uint32_t kTabKeysym = 0xFF09;
constexpr std::uint32_t kReturnKeysym = 0xFF0D;
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

// One character decoded at the start of bytes, and the bytes it took; length 0 when the first
// byte starts no well-formed sequence.
struct Decoded {
  char32_t character;
  std::size_t length;
};

Decoded DecodeOne(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t character = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    character = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    character = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    character = lead & 0x07;
  } else {
    return {0, 0};
  }
  if (bytes.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    character = (character << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (character < kSmallest[length] || surrogate || character > 0x10FFFF) return {0, 0};
  return {character, length};
}

bool IsDroppedControl(char32_t character) {
  if (character == U'\t') return false;
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

void AppendTyped(std::vector<char32_t>& keys, std::string_view text) {
  for (char32_t character : DecodeUtf8(text)) {
    if (!IsDroppedControl(character)) keys.push_back(character);
  }
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view bytes) {
  std::vector<char32_t> characters;
  while (!bytes.empty()) {
    const Decoded decoded = DecodeOne(bytes);
    if (decoded.length == 0) {
      bytes.remove_prefix(1);
      continue;
    }
    characters.push_back(decoded.character);
    bytes.remove_prefix(decoded.length);
  }
  return characters;
}

std::vector<char32_t> KeystrokeText(std::string_view keys) {
  std::vector<char32_t> typed;
  for (std::size_t at = keys.find(kEnterToken); at != std::string_view::npos;
       at = keys.find(kEnterToken)) {
    AppendTyped(typed, keys.substr(0, at));
    typed.push_back(kEnterKey);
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
  return latin1 ? character : kUnicodeKeysymBase + character;
}

}  // namespace parleon
