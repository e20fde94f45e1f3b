// Any bytes as the quick-save file: the load never fails, every message it gives is valid UTF-8,
// holds no CR and no LF and is not blank, saving and loading again gives the same list, and for
// UTF-8 input the saved bytes are the file's non-blank lines (ended by CR LF, LF or CR), each
// followed by CR LF.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fakes/fakes.h"
#include "messages/blank_text.h"
#include "messages/quick_save.h"
#include "platform/common/utf8_code_page.h"
#include "text/text_encoding.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n", kMark = "\xEF\xBB\xBF";

void Check(bool holds) {
  if (!holds) std::abort();
}

// What a save of the loaded UTF-8 text must write.
std::string ExpectedSave(std::string_view text) {
  if (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  std::string expected;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view piece = text.substr(0, end);
    if (!parleon::IsBlank(piece)) expected.append(piece).append(kLineEnd);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + (text.substr(end).starts_with(kLineEnd) ? kLineEnd.size() : 1));
  }
  // A first message that starts with the mark's character is saved behind a mark of its own.
  if (expected.starts_with(kMark)) expected.insert(0, kMark);
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  parleon::fakes::FakeFiles files;
  parleon::Utf8CodePage code_page;
  parleon::fakes::FakeBoxes boxes;
  parleon::QuickSave quick_save(files, code_page, boxes);
  std::string& file = files.files[files.quick_save_path];

  file = bytes;
  parleon::fakes::FakeMessageList loaded;
  quick_save.Load(loaded);
  Check(boxes.errors.empty());
  for (const std::string& message : loaded.items) {
    Check(parleon::IsValidUtf8(message));
    Check(message.find_first_of("\r\n") == std::string::npos);
    Check(!parleon::IsBlank(message));
  }

  quick_save.Save(loaded);
  if (parleon::IsValidUtf8(bytes)) Check(file == ExpectedSave(bytes));
  parleon::fakes::FakeMessageList reloaded;
  quick_save.Load(reloaded);
  Check(reloaded.items == loaded.items);
  Check(boxes.errors.empty());
  return 0;
}
