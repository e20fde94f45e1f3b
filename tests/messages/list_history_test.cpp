/*
 * Drives ListHistory, which wraps a message list, passes changes on to it and can take them back.
 * Changes made inside one Record call form a single step, while a change made outside Record is a
 * step of its own. The tests change the list through the history but mostly read the wrapped list,
 * so they see what really reached it.
 */
#include "messages/list_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "fakes/fakes.h"
#include "messages/list_commands.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeMessageList;
using Items = std::vector<std::string>;

// Each command of the list, as the main window runs it, through the history.
struct Command {
  const char* name;
  std::function<void(ListHistory&, FakeBoxes&)> run;
  Items after;  // from {"a", "b", "c"} with "b" selected
};

// The commands receive the history itself as their list, which is how their changes get recorded.
// A command run on the wrapped list directly would leave nothing to undo.
const Command kCommands[] = {
    {"clear", [](ListHistory& h, FakeBoxes&) { h.Record([&] { ClearMessages(h); }); }, {}},
    {"delete",
     [](ListHistory& h, FakeBoxes& boxes) { h.Record([&] { DeleteSelected(h, boxes); }); },
     {"a", "c"}},
    {"edit",
     [](ListHistory& h, FakeBoxes& boxes) {
       boxes.answers = {"B"};
       h.Record([&] { EditSelected(h, boxes, kEditMenuNoSelection); });
     },
     {"a", "B", "c"}},
    {"load of three",
     [](ListHistory& h, FakeBoxes&) {
       // One Record around three appends makes them one step: a single Undo goes from six items
       // back to three.
       h.Record([&] {
         for (const char* text : {"x", "y", "z"}) h.Append(text);
       });
     },
     {"a", "b", "c", "x", "y", "z"}},
    {"add", [](ListHistory& h, FakeBoxes&) { h.Append("d"); }, {"a", "b", "c", "d"}},
};

TEST(ListHistory, EveryCommandIsUndoneAndRedoneAsAWhole) {
  for (const Command& command : kCommands) {
    FakeMessageList list{"a", "b", "c"};
    list.selected = 1;
    ListHistory history(list);
    FakeBoxes boxes;
    command.run(history, boxes);
    ASSERT_EQ(list.items, command.after) << command.name;
    ASSERT_TRUE(history.CanUndo()) << command.name;
    history.Undo();
    EXPECT_EQ(list.items, (Items{"a", "b", "c"})) << command.name;
    // A command recorded as more than one step would still have something to undo here.
    EXPECT_FALSE(history.CanUndo()) << command.name;
    EXPECT_TRUE(history.CanRedo()) << command.name;
    history.Redo();
    EXPECT_EQ(list.items, command.after) << command.name;
    EXPECT_FALSE(history.CanRedo()) << command.name;
  }
}

TEST(ListHistory, GoesBackManyStepsInTurnAndForwardAgain) {
  FakeMessageList list{"a"};
  ListHistory history(list);
  history.Append("b");
  history.Replace(0, "A");
  history.Insert(1, "between");
  history.Remove(2);
  history.Clear();
  // Entry n is the list after n changes. Remove(2), for example, takes "b" out of the fourth entry
  // to give the fifth.
  const std::vector<Items> states = {
      {"a"}, {"a", "b"}, {"A", "b"}, {"A", "between", "b"}, {"A", "between"}, {}};
  // The list already stands at the last state, so the first Undo is compared with the one before
  // it.
  for (auto state = states.rbegin() + 1; state != states.rend(); ++state) {
    history.Undo();
    EXPECT_EQ(list.items, *state);
  }
  history.Undo();  // nothing more to undo
  EXPECT_EQ(list.items, states.front());
  for (auto state = states.begin() + 1; state != states.end(); ++state) {
    history.Redo();
    EXPECT_EQ(list.items, *state);
  }
}

TEST(ListHistory, ANewChangeAfterUndoDropsWhatWasUndone) {
  FakeMessageList list;
  ListHistory history(list);
  history.Append("a");
  history.Append("b");
  history.Undo();
  // This change replaces the undone append of "b", so the Redo below has nothing to bring back.
  history.Append("c");
  EXPECT_FALSE(history.CanRedo());
  history.Redo();
  EXPECT_EQ(list.items, (Items{"a", "c"}));
  history.Undo();
  history.Undo();
  EXPECT_TRUE(list.items.empty());
}

TEST(ListHistory, KeepsTheLastStepsUpToItsDepth) {
  FakeMessageList list;
  ListHistory history(list, 3);
  for (const char* text : {"a", "b", "c", "d", "e"}) history.Append(text);
  // With a depth of 3, only the appends of "c", "d" and "e" can be undone. The last two calls find
  // no step and leave "a" and "b".
  for (int i = 0; i < 5; ++i) history.Undo();
  EXPECT_EQ(list.items, (Items{"a", "b"}));
  EXPECT_EQ(kHistoryDepth, 100u);
}

TEST(ListHistory, WhatChangesNothingIsNoStep) {
  FakeMessageList list{"a"};
  ListHistory history(list);
  FakeBoxes boxes;
  history.Record([&] { DeleteSelected(history, boxes); });  // nothing selected
  // Writing the same text, or using an index outside the list, changes no item and so must not
  // become a step that Undo appears to ignore. Insert(3) is out of range too, as the list has one
  // item.
  history.Replace(0, "a");
  history.Replace(5, "x");
  history.Remove(-1);
  history.Insert(3, "x");
  history.Select(0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(list.items, Items{"a"});
  EXPECT_EQ(list.selected, 0);
}

TEST(ListHistory, AChangeThatFailsHalfwayKeepsWhatItDidUndoable) {
  FakeMessageList list;
  ListHistory history(list);
  EXPECT_THROW(history.Record([&] {
    history.Append("a");
    throw std::runtime_error("disk");
  }),
               std::runtime_error);
  EXPECT_EQ(list.items, Items{"a"});
  // Record lets the exception through but still closes the step, so the append made before the
  // throw can be undone.
  history.Undo();
  EXPECT_TRUE(list.items.empty());
}

TEST(ListHistory, UndoAfterTheSelectionMovedStillRestoresTheItems) {
  // Sending selects items between the changes, as each tick does.
  FakeMessageList list{"a", "b", "c"};
  ListHistory history(list);
  history.Remove(0);
  // After the removal, index 1 is "c". Undo puts "a" back in front, "c" moves to index 2 and the
  // selection has to move with it.
  history.Select(1);
  history.Undo();
  EXPECT_EQ(list.items, (Items{"a", "b", "c"}));
  EXPECT_EQ(history.Text(2), "c");
  EXPECT_EQ(history.Selected(), 2) << "the selected item stays selected";
}

}  // namespace
}  // namespace parleon
