#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-level text checks and conversions that need no system support.
namespace parleon {

// True when the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing past
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// The characters of well-formed UTF-8; every byte that starts no well-formed sequence is
// skipped.
std::vector<char32_t> DecodeUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8. The five bytes that code page leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same value, as Windows maps them, so every
// byte keeps a character of its own.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace parleon
