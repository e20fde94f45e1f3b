/*
 * Tests how QuickSave turns a message list into file bytes and back, using in-memory files and
 * fake boxes. Save writes each message followed by CR LF and replaces the file; Load splits the
 * bytes into lines, decodes them, skips empty lines and lines of spaces, and appends the rest to
 * the list. Failures end up as an error box. The fixture works with a UTF-8 code page, while the
 * encoding test builds its own QuickSave around a single-byte page.
 */
#include "messages/quick_save.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/fakes.h"
#include "platform/common/utf8_code_page.h"
#include "text/text_encoding.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeFiles;
using fakes::FakeMessageList;
using Items = std::vector<std::string>;

// A single-byte code page as on Windows: ASCII and Latin-1 fit, the rest does not.
class Windows1252CodePage : public CodePage {
 public:
  // Gives a result only when the whole text fits: one character outside the page makes the answer
  // nullopt, not a partial text.
  std::optional<std::string> FromUtf8(std::string_view text) override {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x80) {
        bytes += text[i];
      } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()) {
        // Characters from U+0080 to U+00FF take two bytes in UTF-8, and the low two bits of the
        // first become the top two of the result. For C3 A9 that is C0 | 29 = E9. The ++i also
        // steps over the second byte.
        bytes += static_cast<char>(((byte & 0x03) << 6) | (text[++i] & 0x3F));
      } else {
        return std::nullopt;
      }
    }
    return bytes;
  }
  std::string ToUtf8(std::string_view bytes) override { return Windows1252ToUtf8(bytes); }
};

// A list that fails on its second append.
class FailingList : public FakeMessageList {
 public:
  void Append(const std::string& text) override {
    if (!items.empty()) throw std::runtime_error("append");
    FakeMessageList::Append(text);
  }
};

class QuickSaveTest : public testing::Test {
 protected:
  // Indexing creates an empty entry when there is none, so merely calling this makes the file
  // exist.
  std::string& File() { return files_.files[files_.quick_save_path]; }
  // Stores the bytes as the quick-save file, loads them into a list that already holds the given
  // items, and returns all items afterwards.
  Items Load(const std::string& bytes, Items items = {}) {
    File() = bytes;
    FakeMessageList list;
    list.items = std::move(items);
    quick_save_.Load(list);
    return list.items;
  }

  FakeFiles files_;
  Utf8CodePage code_page_;
  FakeBoxes boxes_;
  // Declared last because it is built from the three members above.
  QuickSave quick_save_{files_, code_page_, boxes_};
};

TEST_F(QuickSaveTest, SaveWritesEveryMessageWithCrLfAndReplacesTheFile) {
  File() = "old content\r\n";
  quick_save_.Save(FakeMessageList{"a", "b"});
  EXPECT_EQ(File(), "a\r\nb\r\n");
  // A line feed inside a message is written as it is, not turned into CR LF, and spaces at the
  // ends are kept.
  quick_save_.Save(FakeMessageList{"  c  ", "d\ne"});
  EXPECT_EQ(File(), "  c  \r\nd\ne\r\n");
  quick_save_.Save(FakeMessageList{});
  EXPECT_EQ(File(), "");
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(QuickSaveTest, AFailedSaveShowsTheErrorAndKeepsTheOldFile) {
  File() = "old\r\n";
  files_.fail_writes = true;
  quick_save_.Save(FakeMessageList{"new"});
  EXPECT_EQ(File(), "old\r\n");
  EXPECT_EQ(boxes_.errors, Items{"Error Saving File!"});
}

TEST_F(QuickSaveTest, LoadSplitsAtEveryLineEndAndSkipsLinesOfSpaces) {
  struct Case {
    std::string bytes;
    Items items;
  };
  // CR, LF and CR LF each end a line, while LF CR counts as two ends with an empty line between.
  // Only spaces make a line blank: "  \r \n\t\r" has three lines, and the one with the tab is
  // kept. A line that is not valid UTF-8 is read as Windows-1252, so E9 becomes C3 A9 and 80
  // becomes E2 82 AC.
  const Case cases[] = {
      {"a\r\n\r\n   \r\nb", {"a", "b"}},
      {"  x  \r\n", {"  x  "}},
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\rb\r\n\r", {"a", "b"}},
      {"old mac\reditor\r", {"old mac", "editor"}},
      {"a\r\rb\n\nc\n\rd\r\n\ne", {"a", "b", "c", "d", "e"}},
      {"  \r \n\t\r", {"\t"}},
      {"\t\t\r\n", {"\t\t"}},
      {"", {}},
      {"\r\n\r\n", {}},
      {"\xEF\xBB\xBF"
       "a\r\n",
       {"a"}},  // an editor's byte-order mark
      {"\xEF\xBB\xBF\r\nb", {"b"}},
      {"caf\xC3\xA9 \xE2\x82\xAC\r\n", {"caf\xC3\xA9 \xE2\x82\xAC"}},
      {"caf\xE9\r\n\x80"
       "5\r\n",
       {"caf\xC3\xA9",
        "\xE2\x82\xAC"
        "5"}},  // Windows-1252
      {"\x81\x9D\xFF", {"\xC2\x81\xC2\x9D\xC3\xBF"}},
      // One stray byte spoils only its own line.
      {"caf\xC3\xA9\r\nna\xEFve\r\n\xE2\x82\xAC", {"caf\xC3\xA9", "na\xC3\xAFve", "\xE2\x82\xAC"}},
      {"\xEF\xBB\xBF"
       "caf\xE9",
       {"caf\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.bytes), c.items) << testing::PrintToString(c.bytes);
  }
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(QuickSaveTest, AFileOfMoreBytesOrMessagesThanTheLimitsIsRefusedAndTheListKept) {
  // Each line is 1024 bytes with its line end.
  const std::string line = std::string(1022, 'x') + "\r\n";
  std::string largest;
  while (largest.size() < kLargestQuickSave) largest += line;
  // Holds only while the limit is a multiple of 1024. Otherwise the loop would overshoot, and the
  // cases below would not sit exactly on the edge.
  ASSERT_EQ(largest.size(), kLargestQuickSave);
  std::string most;  // lines of spaces carry no message and do not count
  for (std::size_t i = 0; i < kMostQuickSaveMessages; ++i) most += "m\r\n \n";
  const struct {
    std::string bytes;
    std::size_t count;  // of messages after the one the list held; 0: refused
  } cases[] = {
      {largest, kLargestQuickSave / line.size()},
      {largest + "y", 0},
      {most, kMostQuickSaveMessages},
      {most + "m", 0},
  };
  for (const auto& c : cases) {
    boxes_.errors.clear();
    // The 1 is the "old" message already in the list. A file exactly at a limit loads in full, but
    // a single byte or message more loads nothing at all, not a shortened part.
    EXPECT_EQ(Load(c.bytes, {"old"}).size(), 1 + c.count) << c.bytes.size();
    EXPECT_EQ(boxes_.errors, c.count ? Items{} : Items{"Error Opening File!"});
  }
}

TEST_F(QuickSaveTest, LoadAppendsAfterTheListsMessages) {
  FakeMessageList list{"old"};
  list.selected = 0;
  File() = "a\r\nb\r\n";
  quick_save_.Load(list);
  // A second load reads the same file again and appends it again; messages already in the list are
  // not compared.
  quick_save_.Load(list);
  EXPECT_EQ(list.items, (Items{"old", "a", "b", "a", "b"}));
  EXPECT_EQ(list.selected, 0);
}

TEST_F(QuickSaveTest, LoadOfAMissingFileShowsTheErrorAndKeepsTheList) {
  FakeMessageList list{"old"};
  // File() is not called before this, since that would create an empty file and the load would
  // succeed.
  quick_save_.Load(list);
  EXPECT_EQ(list.items, Items{"old"});
  EXPECT_EQ(boxes_.errors, Items{"Error Opening File!"});
}

TEST_F(QuickSaveTest, AFailureWhileAppendingKeepsWhatCameBefore) {
  File() = "a\r\nb\r\nc\r\n";
  FailingList list;
  quick_save_.Load(list);
  // The message appended before the failure is not taken back.
  EXPECT_EQ(list.items, Items{"a"});
  EXPECT_EQ(boxes_.errors, Items{"Error Opening File!"});
}

TEST_F(QuickSaveTest, SaveThenLoadGivesTheMessagesBack) {
  struct Case {
    FakeMessageList saved;
    Items loaded;
  };
  const std::string kMarkCharacter = "\xEF\xBB\xBF";  // U+FEFF, which a byte-order mark encodes
  // Blank messages are lost on the way, and a message with line breaks returns as several. A
  // message starting with U+FEFF must return whole, even as the first in the file, where Load
  // would otherwise drop those three bytes as a byte-order mark.
  const Case cases[] = {
      {{"a", " ", "", "b\r\nc", "d\re\nf", "\xE2\x98\xBA", "caf\xC3\xA9"},
       {"a", "b", "c", "d", "e", "f", "\xE2\x98\xBA", "caf\xC3\xA9"}},
      {{kMarkCharacter + " ", "b"}, {kMarkCharacter + " ", "b"}},
      {{kMarkCharacter + "hello"}, {kMarkCharacter + "hello"}},
      {{kMarkCharacter + kMarkCharacter}, {kMarkCharacter + kMarkCharacter}},
      {{"a", kMarkCharacter}, {"a", kMarkCharacter}},
  };
  for (const Case& c : cases) {
    quick_save_.Save(c.saved);
    // File() is passed by reference and then assigned to itself inside Load, which leaves the
    // bytes as Save wrote them.
    EXPECT_EQ(Load(File()), c.loaded) << testing::PrintToString(c.saved.items);
  }
}

TEST(QuickSaveEncoding, UsesTheCodePageWhereEveryCharacterFitsAndReadsBackTheSameText) {
  struct Case {
    std::string text, bytes;
  };
  // The second and third cases show the choice covers the whole message: the same accented letter
  // is one byte, E9, on its own, but C3 A9 once a smiley forces UTF-8.
  const Case cases[] = {
      {"plain", "plain\r\n"},
      {"caf\xC3\xA9", "caf\xE9\r\n"},
      {"\xE2\x98\xBA caf\xC3\xA9", "\xE2\x98\xBA caf\xC3\xA9\r\n"},  // a smiley does not fit
      // The code page's bytes C3 A9 would read back as UTF-8.
      {"\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9\r\n"},
  };
  for (const Case& c : cases) {
    FakeFiles files;
    Windows1252CodePage code_page;
    FakeBoxes boxes;
    QuickSave quick_save(files, code_page, boxes);
    quick_save.Save(FakeMessageList{c.text});
    EXPECT_EQ(files.files[files.quick_save_path], c.bytes);
    FakeMessageList loaded;
    quick_save.Load(loaded);
    EXPECT_EQ(loaded.items, Items{c.text});
  }
}

}  // namespace
}  // namespace parleon
