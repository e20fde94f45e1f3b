#include "messages/quick_save.h"

#include <exception>
#include <optional>
#include <string>

#include "messages/blank_text.h"
#include "platform/text_encoding.h"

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

// A file that is valid UTF-8 is taken as UTF-8; any other as the code page, which gives every
// byte a character.
std::string Decode(CodePage& code_page, std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return code_page.ToUtf8(bytes);
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return std::string(bytes);
}

// The code page's bytes when every character fits there and they read back as the same text
// (code-page bytes that happen to form UTF-8 would not); UTF-8 otherwise.
std::string Encode(CodePage& code_page, const std::string& text) {
  std::optional<std::string> bytes = code_page.FromUtf8(text);
  if (bytes && Decode(code_page, *bytes) == text) return std::move(*bytes);
  return text;
}

void AppendMessages(std::string_view text, MessageList& list) {
  for (;;) {
    const std::size_t end = text.find(kLineEnd);
    const std::string_view piece = text.substr(0, end);
    if (!IsBlank(piece)) list.Append(std::string(piece));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + kLineEnd.size());
  }
}

}  // namespace

QuickSave::QuickSave(Files& files, CodePage& code_page, Boxes& boxes)
    : files_(files), code_page_(code_page), boxes_(boxes) {}

void QuickSave::Save(const MessageList& list) {
  bool saved = false;
  try {
    saved = files_.ReplaceAll(files_.QuickSavePath(), Encode(code_page_, Join(list)));
  } catch (const std::exception&) {
  }
  if (!saved) boxes_.ShowError(kErrorSavingFile);
}

void QuickSave::Load(MessageList& list) {
  bool loaded = false;
  try {
    const std::optional<std::string> bytes = files_.ReadAll(files_.QuickSavePath());
    if (bytes) {
      AppendMessages(Decode(code_page_, *bytes), list);
      loaded = true;
    }
  } catch (const std::exception&) {
  }
  if (!loaded) boxes_.ShowError(kErrorOpeningFile);
}

}  // namespace parleon
