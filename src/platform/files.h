#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parleon {

// Whole-file access for the quick-save file and the recovery file.
class Files {
 public:
  virtual ~Files() = default;
  // "quicksave.txt" in the executable's folder, or in the per-user data folder when the program
  // is installed (its folder is a system folder, one the user does not own, or cannot be
  // written).
  virtual std::string QuickSavePath() = 0;
  // The file the last save wrote: the one at QuickSavePath() when it exists, otherwise the one
  // beside the executable when it is the user's own.
  virtual std::string QuickLoadPath() = 0;
  // The file that keeps the list when the program ends without a user to ask, in the per-user
  // state folder, which is made when missing (a failure shows only when the file is written).
  virtual std::string RecoveryPath() = 0;
  // The file's bytes, as many as it held when it was opened (a file still growing is not
  // followed); nullopt when it is missing, cannot be read, is no regular file (a FIFO or a device
  // would block or never end) or holds more than max_bytes.
  virtual std::optional<std::string> ReadAll(std::string_view path, std::size_t max_bytes) = 0;
  // Replaces the file's content atomically; false when that failed, the earlier file being kept,
  // and when what the path names (a link followed) exists but is no regular file.
  virtual bool ReplaceAll(std::string_view path, std::string_view bytes) = 0;
};

}  // namespace parleon
