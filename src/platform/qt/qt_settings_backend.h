#pragma once

#include "platform/settings_backend.h"

namespace parleon {

// Settings in QSettings' native per-user store (the registry on Windows, an INI file under the
// XDG config folder elsewhere), one value per (application, section, key).
class QtSettingsBackend : public SettingsBackend {
 public:
  std::string Read(std::string_view application, std::string_view section,
                   std::string_view key) override;
  void Write(std::string_view application, std::string_view section, std::string_view key,
             std::string_view value) override;
};

}  // namespace parleon
