#pragma once

#include <QString>

#include "platform/files.h"

namespace parleon {

// Files through QFile; replacement through QSaveFile, so a failed or interrupted save keeps the
// previous file.
class QtFiles : public Files {
 public:
  // Keeps the quick-save file beside the executable.
  QtFiles();
  // Keeps it in program_folder; the per-user data folder stands in for an installed program
  // (program_folder under /usr or /opt, or under Program Files on Windows, or not the user's
  // own) and for a folder that cannot be written.
  explicit QtFiles(QString program_folder);

  std::string QuickSavePath() override;
  std::string QuickLoadPath() override;
  std::string RecoveryPath() override;
  std::optional<std::string> ReadAll(std::string_view path, std::size_t max_bytes) override;
  bool ReplaceAll(std::string_view path, std::string_view bytes) override;

 private:
  QString SaveFolder() const;

  QString program_folder_;
};

}  // namespace parleon
