/*
 * Checks the copy of the messages that Recovery keeps in a file separate from the quick save. Keep
 * writes the list, Kept reads it back and Forget discards it. Each message is stored as its
 * length, a colon, the text and a line feed, so colons and line ends inside a text do not confuse
 * the reader.
 */
#include "messages/recovery.h"

#include <gtest/gtest.h>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeFiles;
using fakes::FakeMessageList;
using Items = std::vector<std::string>;

TEST(Recovery, KeepsAnyTextExactly) {
  const Items messages = {"plain",
                          "",
                          "with\r\nline ends\n",
                          "12:colon",
                          "\xC3\xA9 \xE6\xBC\xA2",
                          std::string("nul\0byte", 8)};
  FakeFiles files;
  Recovery recovery(files);
  FakeMessageList list;
  list.items = messages;
  ASSERT_TRUE(recovery.Keep(list));
  EXPECT_EQ(recovery.Kept(), messages);
  EXPECT_FALSE(files.files.contains(files.quick_save_path));
}

TEST(Recovery, OffersNothingWithoutAFileOrAfterForget) {
  FakeFiles files;
  Recovery recovery(files);
  EXPECT_TRUE(recovery.Kept().empty());
  ASSERT_TRUE(recovery.Keep(FakeMessageList{"a"}));
  recovery.Forget();
  EXPECT_TRUE(recovery.Kept().empty());
}

TEST(Recovery, AFailedWriteSaysSo) {
  FakeFiles files;
  files.fail_writes = true;
  EXPECT_FALSE(Recovery(files).Keep(FakeMessageList{"a"}));
}

TEST(Recovery, ADamagedEndGivesTheMessagesBeforeIt) {
  struct Case {
    std::string bytes;
    Items kept;
  };
  // Reading stops at the first record that does not add up. "5:bc" promises more than is left,
  // "2:bc" lacks its line feed, and a length that is missing, negative or too large is refused.
  const Case cases[] = {
      {"1:a\n2:bc\n", {"a", "bc"}},
      {"1:a\n5:bc\n", {"a"}},
      {"1:a\n2:bc", {"a"}},
      {"1:a\nx:bc\n", {"a"}},
      {"1:a\n:\n", {"a"}},
      {"1:a\n-1:\n", {"a"}},
      {"1:a\n99999999999999999999999:x\n", {"a"}},
      {"garbage", {}},
  };
  for (const Case& c : cases) {
    FakeFiles files;
    files.files[files.recovery_path] = c.bytes;
    EXPECT_EQ(Recovery(files).Kept(), c.kept) << c.bytes;
  }
}

}  // namespace
}  // namespace parleon
