#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parleon {

// The system's 8-bit text encoding, as the quick-save file uses it.
class CodePage {
 public:
  virtual ~CodePage() = default;
  // The UTF-8 text in the code page; nullopt when a character of it has no place there.
  virtual std::optional<std::string> FromUtf8(std::string_view text) = 0;
  // The code page's bytes as UTF-8 text.
  virtual std::string ToUtf8(std::string_view bytes) = 0;
};

}  // namespace parleon
