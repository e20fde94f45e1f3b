#pragma once

#include "platform/code_page.h"

namespace parleon {

// The code page of a system whose 8-bit text is UTF-8 (Linux). Bytes that are not UTF-8, as in a
// file from a Windows system, are read as Windows-1252.
class Utf8CodePage : public CodePage {
 public:
  std::optional<std::string> FromUtf8(std::string_view text) override;
  std::string ToUtf8(std::string_view bytes) override;
};

}  // namespace parleon
