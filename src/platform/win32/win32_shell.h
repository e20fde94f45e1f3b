#pragma once

#include "platform/shell.h"

namespace parleon::win32 {

// Opens addresses with the shell's default action.
class Win32Shell : public Shell {
 public:
  void OpenAddress(std::string_view address) override;
};

}  // namespace parleon::win32
