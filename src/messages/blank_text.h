#pragma once

#include <string_view>

namespace parleon {

// True when the text is empty or holds spaces only; other white space (a tab) is text.
inline bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace parleon
