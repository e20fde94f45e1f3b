#include "text/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace parleon {
namespace {

// The length of the sequence that lead byte starts, and the range its second byte must fall in
// (narrower than 0x80..0xBF where that rules out overlong forms, surrogates and values past
// U+10FFFF); length 0 for a byte that cannot start one.
struct Lead {
  std::size_t length;
  unsigned char second_min;
  unsigned char second_max;
};

Lead LeadOf(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The length of the well-formed sequence at the start of bytes, with its character; length 0
// when the first byte starts none.
struct Decoded {
  char32_t character;
  std::size_t length;
};

Decoded DecodeOne(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  const Lead lead = LeadOf(first);
  if (lead.length == 0 || bytes.size() < lead.length) return {0, 0};
  if (lead.length == 1) return {first, 1};
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second < lead.second_min || second > lead.second_max) return {0, 0};
  // The lead byte's payload bits: 5, 4 or 3 of them for sequences of 2, 3 or 4 bytes.
  char32_t character = first & (0x7F >> lead.length);
  for (std::size_t k = 1; k < lead.length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if (!IsContinuation(next)) return {0, 0};
    character = (character << 6) | (next & 0x3F);
  }
  return {character, lead.length};
}

// The characters of 0x80..0x9F, where Windows-1252 differs from Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = DecodeOne(bytes).length;
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::vector<char32_t> DecodeUtf8(std::string_view bytes) {
  std::vector<char32_t> characters;
  while (!bytes.empty()) {
    const Decoded decoded = DecodeOne(bytes);
    if (decoded.length > 0) characters.push_back(decoded.character);
    bytes.remove_prefix(std::max<std::size_t>(decoded.length, 1));
  }
  return characters;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte);
  }
  return out;
}

}  // namespace parleon
