#pragma once

#include <string_view>

#include "messages/message_list.h"
#include "platform/boxes.h"
#include "platform/code_page.h"
#include "platform/files.h"

namespace parleon {

inline constexpr std::string_view kErrorOpeningFile = "Error Opening File!";
inline constexpr std::string_view kErrorSavingFile = "Error Saving File!";

// The quick-save file: every message followed by CR LF, in the system's code page where every
// character fits (UTF-8 otherwise).
class QuickSave {
 public:
  QuickSave(Files& files, CodePage& code_page, Boxes& boxes);
  // Replaces the file with the list's messages and returns true; on failure shows
  // kErrorSavingFile, the previous file stays as it was and returns false.
  bool Save(const MessageList& list);
  // Appends the file's messages to the list, skipping lines of spaces only; on failure shows
  // kErrorOpeningFile, keeping what was appended before it, and returns false. An empty file adds
  // nothing.
  bool Load(MessageList& list);

 private:
  Files& files_;
  CodePage& code_page_;
  Boxes& boxes_;
};

}  // namespace parleon
