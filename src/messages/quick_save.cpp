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

// Calls line(piece) for each piece of the text between line ends, the last one included (empty
// when the text ends in a line end).
template <typename Line>
void ForEachLine(std::string_view text, Line line) {
  for (;;) {
    const std::size_t end = text.find(kLineEnd);
    line(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + kLineEnd.size());
  }
}

std::string Decode(CodePage& code_page, std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  std::string text;
  bool first = true;
  ForEachLine(bytes, [&](std::string_view line) {
    if (!std::exchange(first, false)) text += kLineEnd;
    text += DecodeLine(code_page, line);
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

void AppendMessages(std::string_view text, MessageList& list) {
  ForEachLine(text, [&list](std::string_view line) {
    if (!IsBlank(line)) list.Append(std::string(line));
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
    const std::optional<std::string> bytes = files_.ReadAll(files_.QuickLoadPath());
    if (bytes) {
      AppendMessages(Decode(code_page_, *bytes), list);
      loaded = true;
    }
  } catch (const std::exception&) {
  }
  if (!loaded) boxes_.ShowError(kErrorOpeningFile);
  return loaded;
}

}  // namespace parleon
