#pragma once

#include <string>
#include <string_view>

namespace parleon {

// The per-user store of text settings, addressed by (application, section, key).
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // The stored text; the empty text when the entry is missing or the store cannot be read.
  virtual std::string Read(std::string_view application, std::string_view section,
                           std::string_view key) = 0;
  // Creates or replaces the entry, durably; where the store cannot be written, for the reads of
  // this run only, the store keeping what it had.
  virtual void Write(std::string_view application, std::string_view section, std::string_view key,
                     std::string_view value) = 0;
};

}  // namespace parleon
