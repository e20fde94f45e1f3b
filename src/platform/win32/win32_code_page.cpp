#include "platform/win32/win32_code_page.h"

#include "platform/win32/win32_text.h"

namespace parleon::win32 {

Win32CodePage::Win32CodePage(unsigned code_page)
    : code_page_(code_page == CP_ACP ? GetACP() : code_page) {}

std::optional<std::string> Win32CodePage::FromUtf8(std::string_view text) {
  // UTF-8 holds every character, and Windows refuses the no-best-fit question for it.
  if (code_page_ == CP_UTF8) return std::string(text);
  // No best fit: a character that would come back as another one does not fit. The few other
  // code pages that refuse the question (none of them an ANSI code page) fit nothing.
  BOOL used_default = FALSE;
  auto bytes = ToCodePage(ToWide(text), code_page_, WC_NO_BEST_FIT_CHARS, &used_default);
  if (used_default) return std::nullopt;
  return bytes;
}

std::string Win32CodePage::ToUtf8(std::string_view bytes) {
  return win32::ToUtf8(ToWide(bytes, code_page_));
}

}  // namespace parleon::win32
