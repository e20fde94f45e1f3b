#pragma once

#include <string_view>

namespace parleon {

// The platform's request to open an address with its default action.
class Shell {
 public:
  virtual ~Shell() = default;
  // Opens the address (a web page in the user's default browser) and returns without waiting.
  // A failure (no browser, no handler) is silent.
  virtual void OpenAddress(std::string_view address) = 0;
};

}  // namespace parleon
