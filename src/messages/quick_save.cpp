#include "messages/quick_save.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "messages/blank_text.h"
#include "text/text_encoding.h"

namespace parleon {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Editors put it in front of UTF-8 files; it is no character of the messages.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string Join(const MessageList& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    text += list.Text(i);
    text += kLineEnd;
  }
  return text;
}

// One line's bytes: UTF-8 when they are valid UTF-8, otherwise the code page's, which gives every
// byte a character. Deciding per line keeps the UTF-8 text of a file that one stray byte spoils.
std::string DecodeLine(CodePage& code_page, std::string_view line) {
  return IsValidUtf8(line) ? std::string(line) : code_page.ToUtf8(line);
}

// Calls line(piece, line_end) for each piece of the text and the line end after it (CR LF, LF
// or a lone CR), the last piece included with an empty line end (the piece is empty when the
// text ends in a line end).
template <typename Line>
void ForEachLine(std::string_view text, Line line) {
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return line(text, std::string_view());
    const std::size_t end_size = text.substr(end).starts_with(kLineEnd) ? kLineEnd.size() : 1;
    line(text.substr(0, end), text.substr(end, end_size));
    text.remove_prefix(end + end_size);
  }
}

std::string_view WithoutMark(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return bytes;
}

// The file's text, line ends kept as they are.
std::string Decode(CodePage& code_page, std::string_view bytes) {
  std::string text;
  ForEachLine(WithoutMark(bytes), [&](std::string_view line, std::string_view line_end) {
    text.append(DecodeLine(code_page, line)).append(line_end);
  });
  return text;
}

// The code page's bytes when every character fits there and they read back as the same text
// (code-page bytes that happen to form UTF-8 would not); UTF-8 otherwise. A first message that
// starts with the byte-order mark's character gets a mark of its own in front, which the load
// drops, so the message comes back whole.
std::string Encode(CodePage& code_page, std::string text) {
  std::optional<std::string> bytes = code_page.FromUtf8(text);
  if (bytes && Decode(code_page, *bytes) == text) return std::move(*bytes);
  if (text.starts_with(kUtf8Bom)) text.insert(0, kUtf8Bom);
  return text;
}

std::size_t CountMessages(std::string_view bytes) {
  std::size_t count = 0;
  ForEachLine(WithoutMark(bytes), [&count](std::string_view line, std::string_view) {
    count += IsBlank(line) ? 0 : 1;
  });
  return count;
}

// Line by line straight from the file's bytes: no decoded copy of the whole file is made.
void AppendMessages(CodePage& code_page, std::string_view bytes, MessageList& list) {
  ForEachLine(WithoutMark(bytes), [&](std::string_view line, std::string_view) {
    if (!IsBlank(line)) list.Append(DecodeLine(code_page, line));
  });
}

}  // namespace

QuickSave::QuickSave(Files& files, CodePage& code_page, Boxes& boxes)
    : files_(files), code_page_(code_page), boxes_(boxes) {}

bool QuickSave::Save(const MessageList& list) {
  bool saved = false;
  try {
    saved = files_.ReplaceAll(files_.QuickSavePath(), Encode(code_page_, Join(list)));
  } catch (const std::exception&) {
  }
  if (!saved) boxes_.ShowError(kErrorSavingFile);
  return saved;
}

bool QuickSave::Load(MessageList& list) {
  bool loaded = false;
  try {
    const std::optional<std::string> bytes =
        files_.ReadAll(files_.QuickLoadPath(), kLargestQuickSave);
    if (bytes && CountMessages(*bytes) <= kMostQuickSaveMessages) {
      AppendMessages(code_page_, *bytes, list);
      loaded = true;
    }
  } catch (const std::exception&) {
  }
  if (!loaded) boxes_.ShowError(kErrorOpeningFile);
  return loaded;
}

}  // namespace parleon
