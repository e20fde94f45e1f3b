#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Conversions between the program's UTF-8 and the UTF-16 of the Windows API.
namespace parleon::win32 {

// The bytes of the code page as UTF-16; a sequence that is not valid there becomes U+FFFD.
std::wstring ToWide(std::string_view bytes, UINT code_page = CP_UTF8);

// The text in the code page with WideCharToMultiByte's flags; nullopt when the code page refuses
// the flags or the text. used_default, when given, tells whether a character had no place.
std::optional<std::string> ToCodePage(std::wstring_view text, UINT code_page, DWORD flags,
                                      BOOL* used_default);

// The text as UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

}  // namespace parleon::win32
