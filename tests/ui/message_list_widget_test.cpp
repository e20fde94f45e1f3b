/*
 * Drives a MessageListWidget through its index-based calls and checks the stored texts, the
 * selection and, for long items, what the view shows. The tests start from the fixture's three
 * items, except the one on removing the selected item, which builds a fresh list per index. Text()
 * reads the stored text while item(i)->text() reads the displayed one, and the two differ once an
 * item is long enough to be shortened.
 */
#include "ui/message_list_widget.h"

#include <gtest/gtest.h>

#include <vector>

namespace parleon {
namespace {

class MessageListWidgetTest : public testing::Test {
 protected:
  MessageListWidgetTest() {
    for (const char* item : {"one", "two", "three"}) list_.Append(item);
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < list_.Count(); ++i) items.push_back(list_.Text(i));
    return items;
  }

  MessageListWidget list_;
};

TEST_F(MessageListWidgetTest, StartsWithNothingSelected) {
  EXPECT_EQ(list_.Count(), 3);
  EXPECT_EQ(list_.Selected(), -1);
  // One past the end and one before the start both read as empty text, so an empty result alone
  // does not tell a missing item from an empty one.
  EXPECT_EQ(list_.Text(3), "");
  EXPECT_EQ(list_.Text(-1), "");
}

TEST_F(MessageListWidgetTest, SelectOutsideTheListChangesNothing) {
  // A valid selection comes first, so that an ignored index can be told from one that clears:
  // Selected() reports -1 for none, yet Select(-1) leaves 1 in place.
  list_.Select(1);
  list_.Select(3);
  list_.Select(-1);
  EXPECT_EQ(list_.Selected(), 1);
}

TEST_F(MessageListWidgetTest, AppendAndReplaceKeepTheSelection) {
  list_.Select(1);
  list_.Append("four");
  list_.Replace(1, "zwei");
  list_.Replace(9, "nowhere");
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "zwei", "three", "four"}));
  EXPECT_EQ(list_.Selected(), 1);
}

TEST_F(MessageListWidgetTest, RemovingTheSelectedItemLeavesNoneSelected) {
  for (int selected : {0, 1, 2}) {
    MessageListWidget list;
    for (const char* item : {"one", "two", "three"}) list.Append(item);
    list.Select(selected);
    list.Remove(selected);
    EXPECT_EQ(list.Count(), 2) << selected;
    EXPECT_EQ(list.Selected(), -1) << selected;
  }
}

TEST_F(MessageListWidgetTest, RemovingAnotherItemKeepsTheSelectedOne) {
  list_.Select(2);
  // "three" moves from index 2 to 1, and the selection follows the item, not the number.
  list_.Remove(0);
  EXPECT_EQ(Items(), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(list_.Selected(), 1);
  list_.Remove(5);
  EXPECT_EQ(list_.Count(), 2);
}

TEST_F(MessageListWidgetTest, ClearLeavesNothing) {
  list_.Select(0);
  list_.Clear();
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(list_.Selected(), -1);
}

TEST_F(MessageListWidgetTest, KeepsAnyTextExactly) {
  const std::string texts[] = {"  spaced  ", "red:wave:héllo ✓", "%{F4}", "",
                               "\xEF\xBB\xBFhello"};  // U+FEFF first, which is no mark here
  // The fixture's items hold indexes 0 to 2, so these begin at 3.
  for (const std::string& text : texts) list_.Append(text);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list_.Text(3 + i), texts[i]);
  list_.Replace(0, texts[4]);
  EXPECT_EQ(list_.Text(0), texts[4]);
}

// The view's cost grows with the text it lays out: an item of megabytes is shown shortened,
// whatever it holds, while its text stays whole.
TEST_F(MessageListWidgetTest, AVeryLongItemIsShownShortenedAndKeptWhole) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  // The emoji takes units 1000 and 1001, so a cut after 1000 units would split its surrogate pair.
  // The shortened text drops the whole emoji instead and ends in an ellipsis after 999 letters.
  const std::string texts[] = {std::string(5'000'000, 'x'), std::string(999, 'a') + emoji + "b",
                               "x" + std::string(2000, '\n')};
  for (const std::string& text : texts) {
    list_.Append(text);
    // Each pass overwrites item 0, which therefore ends up holding texts[2].
    list_.Replace(0, text);
  }
  list_.Replace(1, "short again");
  list_.show();
  list_.repaint();
  for (int i = 0; i < list_.Count(); ++i) {
    const QString shown = list_.item(i)->text();
    EXPECT_LE(shown.size(), 1001) << i;
    EXPECT_FALSE(shown.back().isHighSurrogate()) << i;
  }
  EXPECT_EQ(list_.Text(0), texts[2]);
  EXPECT_EQ(list_.Text(1), "short again");
  EXPECT_EQ(list_.item(1)->text(), "short again");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list_.Text(3 + i), texts[i]) << i;
  EXPECT_EQ(list_.item(4)->text().toStdString(), std::string(999, 'a') + "\xE2\x80\xA6");
}

}  // namespace
}  // namespace parleon
