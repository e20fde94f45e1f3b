#pragma once

#include <QString>
#include <map>

#include "platform/boxes.h"
#include "platform/settings_backend.h"

namespace parleon {

// Said once when the settings cannot be stored, followed by the store's path.
inline constexpr std::string_view kSettingsNotStored =
    "Settings cannot be stored, so changes last only until Parleon closes: ";

// Settings in QSettings' native per-user store (the registry on Windows, an INI file under the
// XDG config folder elsewhere), one value per (application, section, key). A store that cannot
// be written (its file a folder, its folder impossible to make, a read-only medium) is said once
// through boxes; the values then live in memory for the rest of the run.
class QtSettingsBackend : public SettingsBackend {
 public:
  explicit QtSettingsBackend(Boxes& boxes);

  std::string Read(std::string_view application, std::string_view section,
                   std::string_view key) override;
  void Write(std::string_view application, std::string_view section, std::string_view key,
             std::string_view value) override;

 private:
  void ReportNotStored(const QString& store_path);

  Boxes& boxes_;
  std::map<QString, QString> unsaved_;  // written this run, not taken by the store
  bool checked_ = false, reported_ = false;
};

}  // namespace parleon
