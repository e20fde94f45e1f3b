/*
 * Copies text out unchanged, so FromUtf8 never gives nullopt, and hands bytes read to
 * Windows1252ToUtf8.
 */
#include "platform/common/utf8_code_page.h"

#include "text/text_encoding.h"

namespace parleon {

std::optional<std::string> Utf8CodePage::FromUtf8(std::string_view text) {
  return std::string(text);
}

std::string Utf8CodePage::ToUtf8(std::string_view bytes) { return Windows1252ToUtf8(bytes); }

}  // namespace parleon
