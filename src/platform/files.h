#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parleon {

// Whole-file access for the quick-save file and the recovery file.
class Files {
 public:
  virtual ~Files() = default;
  // "quicksave.txt" in the executable's folder, or in the per-user data folder when the
  // executable's folder cannot be written (an installed program).
  virtual std::string QuickSavePath() = 0;
  // The file the last save wrote: the one at QuickSavePath() when it exists, otherwise the one
  // beside the executable.
  virtual std::string QuickLoadPath() = 0;
  // The file that keeps the list when the program ends without a user to ask, in the per-user
  // state folder, which is made when missing (a failure shows only when the file is written).
  virtual std::string RecoveryPath() = 0;
  // The file's bytes; nullopt when it is missing, cannot be read or is no regular file (a FIFO or
  // a device would block or never end).
  virtual std::optional<std::string> ReadAll(std::string_view path) = 0;
  // Replaces the file's content atomically; false when that failed, the earlier file being kept,
  // and when what the path names (a link followed) exists but is no regular file.
  virtual bool ReplaceAll(std::string_view path, std::string_view bytes) = 0;
};

}  // namespace parleon
