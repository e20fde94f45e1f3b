/*
 * Both conversions call the Windows API twice, first without a buffer to learn the length, then to
 * fill a string of exactly that size; ToUtf8 goes through ToCodePage.
 */
#include "platform/win32/win32_text.h"

namespace parleon::win32 {

std::wstring ToWide(std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> ToCodePage(std::wstring_view text, UINT code_page, DWORD flags,
                                      BOOL* used_default) {
  // The API counts a size of zero as an error, which would turn empty text into nullopt below.
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(code_page, flags, text.data(), size, nullptr, 0, nullptr, used_default);
  if (length == 0) return std::nullopt;
  std::string bytes(length, '\0');
  WideCharToMultiByte(code_page, flags, text.data(), size, bytes.data(), length, nullptr,
                      used_default);
  return bytes;
}

std::string ToUtf8(std::wstring_view text) {
  // With CP_UTF8 the API fails unless used_default is null; a failed conversion gives an empty
  // string.
  return ToCodePage(text, CP_UTF8, 0, nullptr).value_or(std::string());
}

}  // namespace parleon::win32
