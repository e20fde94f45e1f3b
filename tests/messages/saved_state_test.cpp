/*
 * Checks when SavedState finds a list different from what was last saved or loaded. It compares
 * the messages themselves, not whether changes happened, so a change that is taken back counts as
 * none.
 */
#include "messages/saved_state.h"

#include <gtest/gtest.h>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeMessageList;

TEST(SavedState, AtFirstOnlyTheEmptyListIsUnchanged) {
  SavedState state;
  EXPECT_FALSE(state.Differs(FakeMessageList{}));
  EXPECT_TRUE(state.Differs(FakeMessageList{""}));
  EXPECT_TRUE(state.Differs(FakeMessageList{"a"}));
}

TEST(SavedState, ASaveMarksTheListAsItStands) {
  FakeMessageList list{"a", "b"};
  SavedState state;
  state.MarkSaved(list);
  EXPECT_FALSE(state.Differs(list));
  const FakeMessageList others[] = {{"a"}, {"a", "b", "c"}, {"b", "a"}, {"ab"}, {"a", "bb"}, {}};
  for (const FakeMessageList& other : others) EXPECT_TRUE(state.Differs(other));
  list.Append("c");
  list.Remove(2);  // changed and changed back
  EXPECT_FALSE(state.Differs(list));
}

TEST(SavedState, MessagesSplitDifferentlyDiffer) {
  SavedState state;
  // All three lists join to "abc", so the boundaries between messages must count as well as the
  // text.
  state.MarkSaved(FakeMessageList{"ab", "c"});
  EXPECT_TRUE(state.Differs(FakeMessageList{"a", "bc"}));
  EXPECT_TRUE(state.Differs(FakeMessageList{"abc"}));
}

TEST(SavedState, ALoadOntoAnEarlierListLeavesTheEarlierMessagesUnsaved) {
  FakeMessageList list{"typed"};
  list.Append("from file");
  SavedState state;
  // The 1 is the index of the first loaded message. Only "from file" counts as saved, so the list
  // matches once "typed" is gone.
  state.MarkLoaded(list, 1);
  EXPECT_TRUE(state.Differs(list));
  list.Remove(0);
  EXPECT_FALSE(state.Differs(list));
}

}  // namespace
}  // namespace parleon
