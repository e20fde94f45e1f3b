/*
 * Runs the edit, delete and clear commands against an in-memory list and scripted boxes. A test
 * fills the list, sets the selected index and queues the text the input box will return, then
 * calls a command and compares the items, the selection and the errors shown. The while_open hook
 * runs while a box is open, which lets a test change the list between the question and the answer.
 */
#include "messages/list_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeMessageList;
using Items = std::vector<std::string>;

// A list whose changes fail, as a widget that throws would.
class FailingList : public FakeMessageList {
 public:
  using FakeMessageList::FakeMessageList;
  // Throws before the base class is reached, so the items stay as they were.
  void Replace(int, const std::string&) override { throw std::runtime_error("replace"); }
  void Remove(int) override { throw std::runtime_error("remove"); }
};

TEST(EditSelected, WithoutSelectionShowsTheEntryPointsMessageAndNoInputBox) {
  for (std::string_view message : {kEditButtonNoSelection, kEditMenuNoSelection}) {
    FakeMessageList list{"a"};
    FakeBoxes boxes;
    EditSelected(list, boxes, message);
    EXPECT_EQ(boxes.errors, Items{std::string(message)});
    EXPECT_TRUE(boxes.inputs.empty());
    EXPECT_EQ(list.items, Items{"a"});
  }
  // The two texts differ only in "an" and "the", so each entry point has to pass its own.
  EXPECT_EQ(kEditButtonNoSelection, "Please select an item you want to edit!");
  EXPECT_EQ(kEditMenuNoSelection, "Please select the item you want to edit!");
}

TEST(EditSelected, AsksWithTheItemsTextAndStoresTheAnswerUnaltered) {
  struct Case {
    std::optional<std::string> answer;  // nullopt: Cancel
    std::string expected;
  };
  // Cancel and an empty answer both leave "red:hi" in place, but three spaces count as an answer
  // and replace it. The command therefore must not trim the text, neither to decide nor to store
  // it.
  const Case cases[] = {
      {std::nullopt, "red:hi"},       {"", "red:hi"}, {"   ", "   "}, {"hi", "hi"}, {" x ", " x "},
      {"red:wave:hi", "red:wave:hi"},
  };
  for (const Case& c : cases) {
    FakeMessageList list{"a", "red:hi", "b"};
    list.selected = 1;
    FakeBoxes boxes;
    if (c.answer) boxes.answers.push_back(*c.answer);
    EditSelected(list, boxes, kEditButtonNoSelection);
    ASSERT_EQ(boxes.inputs.size(), 1u);
    EXPECT_EQ(boxes.inputs[0].prompt, "Edit Message");
    EXPECT_EQ(boxes.inputs[0].title, "");
    EXPECT_EQ(boxes.inputs[0].default_text, "red:hi");
    EXPECT_EQ(list.items, (Items{"a", c.expected, "b"})) << c.expected;
    EXPECT_EQ(list.selected, 1);
    EXPECT_TRUE(boxes.errors.empty());
  }
}

TEST(EditSelected, WritesToTheItemSelectedWhenTheBoxCloses) {
  FakeMessageList list{"a", "b", "c"};
  list.selected = 0;
  FakeBoxes boxes;
  boxes.answers.push_back("new");
  boxes.while_open = [&] { list.Select(2); };  // a send tick moves the selection
  EditSelected(list, boxes, kEditMenuNoSelection);
  // The box opened with item 0's text, yet the answer lands in item 2: the selection has to be
  // read again after the box closes.
  EXPECT_EQ(boxes.inputs[0].default_text, "a");
  EXPECT_EQ(list.items, (Items{"a", "b", "new"}));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(EditSelected, ListClearedWhileTheBoxIsOpenShowsTheMessage) {
  FakeMessageList list{"a", "b"};
  list.selected = 1;
  FakeBoxes boxes;
  boxes.answers.push_back("new");
  boxes.while_open = [&] { list.Clear(); };
  EditSelected(list, boxes, kEditMenuNoSelection);
  EXPECT_TRUE(list.items.empty());
  // The answer "new" has no item left to go to, so it is dropped and the user sees the same text
  // as when nothing was selected at the start.
  EXPECT_EQ(boxes.errors, Items{std::string(kEditMenuNoSelection)});
}

TEST(ListCommands, AFailingChangeShowsTheMessageAndKeepsTheList) {
  FailingList list{"a", "b"};
  // With a valid selection, the messages expected below come from the failing changes and not from
  // a missing selection.
  list.selected = 0;
  FakeBoxes boxes;
  boxes.answers.push_back("new");
  EditSelected(list, boxes, kEditButtonNoSelection);
  DeleteSelected(list, boxes);
  EXPECT_EQ(boxes.errors,
            (Items{std::string(kEditButtonNoSelection), std::string(kDeleteNoSelection)}));
  EXPECT_EQ(list.items, (Items{"a", "b"}));
}

TEST(DeleteSelected, RemovesTheSelectedItemAndASecondDeleteShowsTheMessage) {
  FakeMessageList list{"a", "b", "c"};
  list.selected = 1;
  FakeBoxes boxes;
  DeleteSelected(list, boxes);
  EXPECT_EQ(list.items, (Items{"a", "c"}));
  // Removing the item also ends the selection, so a repeated delete cannot take the neighbour that
  // moved into its place.
  EXPECT_EQ(list.selected, -1);
  EXPECT_TRUE(boxes.errors.empty());

  DeleteSelected(list, boxes);
  EXPECT_EQ(list.items, (Items{"a", "c"}));
  EXPECT_EQ(boxes.errors, Items{"Please select the item you want to delete!"});
}

TEST(DeleteSelected, TheOnlyItemLeavesAnEmptyList) {
  FakeMessageList list{"a"};
  list.selected = 0;
  FakeBoxes boxes;
  DeleteSelected(list, boxes);
  EXPECT_TRUE(list.items.empty());
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(ClearMessages, EmptiesTheListAndDoesNothingOnAnEmptyOne) {
  FakeMessageList list{"a", "b"};
  list.selected = 1;
  ClearMessages(list);
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(list.selected, -1);
  ClearMessages(list);
  EXPECT_TRUE(list.items.empty());
}

}  // namespace
}  // namespace parleon
