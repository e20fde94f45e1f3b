#pragma once

#include <cstddef>
#include <string_view>

#include "messages/message_list.h"
#include "platform/boxes.h"
#include "platform/code_page.h"
#include "platform/files.h"

namespace parleon {

inline constexpr std::string_view kErrorOpeningFile = "Error Opening File!";
inline constexpr std::string_view kErrorSavingFile = "Error Saving File!";
// Far above any real list; a larger file, or one of more messages, is refused, so that loading
// neither freezes the window for long nor takes the machine's memory (the list holds each
// message at a cost of a few hundred bytes, however short it is).
inline constexpr std::size_t kLargestQuickSave = 64 * 1024 * 1024;
inline constexpr std::size_t kMostQuickSaveMessages = 1'000'000;

// The quick-save file: every message followed by CR LF, in the system's code page where every
// character fits (UTF-8 otherwise). Loading also takes a lone LF or CR as a line end, as other
// editors write them: no message can hold either, since neither could be typed.
class QuickSave {
 public:
  QuickSave(Files& files, CodePage& code_page, Boxes& boxes);
  // Replaces the file with the list's messages and returns true; on failure shows
  // kErrorSavingFile, the previous file stays as it was and returns false.
  bool Save(const MessageList& list);
  // Appends the file's messages to the list, skipping lines of spaces only; on failure shows
  // kErrorOpeningFile, keeping what was appended before it, and returns false. A file larger
  // than kLargestQuickSave or of more than kMostQuickSaveMessages messages is refused so, the
  // list unchanged. An empty file adds nothing.
  bool Load(MessageList& list);

 private:
  Files& files_;
  CodePage& code_page_;
  Boxes& boxes_;
};

}  // namespace parleon
