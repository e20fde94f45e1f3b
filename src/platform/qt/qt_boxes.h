#pragma once

#include "platform/boxes.h"

namespace parleon {

// Boxes as QMessageBox and QInputDialog, each application-modal in a nested event loop, so the
// program's timers keep ticking while one is open.
class QtBoxes : public Boxes {
 public:
  void ShowError(std::string_view text) override;
  std::string InputBox(std::string_view prompt, std::string_view title,
                       std::string_view default_text) override;
  int Ask(std::string_view text, std::span<const std::string_view> captions,
          int escape_index) override;
};

}  // namespace parleon
