#pragma once

#include "platform/code_page.h"

namespace parleon::win32 {

// A code page of the system, by default its ANSI code page.
class Win32CodePage : public CodePage {
 public:
  explicit Win32CodePage(unsigned code_page = 0 /* CP_ACP */);
  std::optional<std::string> FromUtf8(std::string_view text) override;
  std::string ToUtf8(std::string_view bytes) override;

 private:
  unsigned code_page_;
};

}  // namespace parleon::win32
