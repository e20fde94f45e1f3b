#pragma once

#include "platform/shell.h"

namespace parleon {

// Opens addresses through QDesktopServices, which hands them to the desktop's default handler.
class QtShell : public Shell {
 public:
  void OpenAddress(std::string_view address) override;
};

}  // namespace parleon
