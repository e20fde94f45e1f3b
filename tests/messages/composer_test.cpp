/*
 * Checks how Composer turns a colour option, an effect option and typed text into a list item,
 * using an in-memory list and recorded boxes. The colour carries over between calls that select
 * none, while these tests pass an effect with every call. Blank text must raise an error box and
 * leave both the list and the kept tags alone.
 */
#include "messages/composer.h"

#include <gtest/gtest.h>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeMessageList;
using Items = std::vector<std::string>;

constexpr int kNone = -1;  // no option selected
// The colours index kColorOptions and the effects below index kEffectOptions, so reordering either
// table breaks these values.
constexpr int kRed = 1;
constexpr int kGreen = 3;
constexpr int kWave = 2;
constexpr int kShake = 3;

TEST(Composer, StickyColourAndFreshEffectOverARun) {
  struct Step {
    int color, effect;
    std::string text, item;
  };
  // Red is kept from the second step, so selecting no colour still gives "red:bye". Option 0 is a
  // real choice that drops it, hence "shake:x" and then a bare "y".
  const Step steps[] = {
      {kNone, 0, "hi", "hi"},       {kRed, kWave, "hello", "red:wave:hello"},
      {kNone, 0, "bye", "red:bye"}, {0, kShake, "x", "shake:x"},
      {kNone, 0, "y", "y"},
  };
  Composer composer;
  FakeMessageList list;
  FakeBoxes boxes;
  Items expected;
  for (const Step& step : steps) {
    EXPECT_TRUE(composer.Add(list, boxes, step.color, step.effect, step.text));
    expected.push_back(step.item);
  }
  EXPECT_EQ(list.items, expected);
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(Composer, KeptColourOptionIsTheColourTheNextMessageGets) {
  Composer composer;
  FakeMessageList list;
  FakeBoxes boxes;
  EXPECT_EQ(composer.KeptColorOption(), 0);
  for (int color = 0; color < static_cast<int>(kColorOptions.size()); ++color) {
    ASSERT_TRUE(composer.Add(list, boxes, color, 0, "x"));
    EXPECT_EQ(composer.KeptColorOption(), color);
    // Adding with no colour selected shows that the reported option is also the one applied.
    ASSERT_TRUE(composer.Add(list, boxes, kNone, 0, "y"));
    EXPECT_EQ(list.items.back(), std::string(kColorOptions[color].tag) + "y");
  }
}

TEST(Composer, BlankTextShowsTheMessageAndTouchesNothing) {
  Composer composer;
  FakeMessageList list{"old"};
  list.selected = 0;
  FakeBoxes boxes;
  // Sets the kept tags to red and wave first, so that a blank call storing its green and shake
  // would be noticed.
  ASSERT_TRUE(composer.Add(list, boxes, kRed, kWave, "a"));
  for (const char* blank : {"", " ", "     "}) {
    EXPECT_FALSE(composer.Add(list, boxes, kGreen, kShake, blank));
  }
  EXPECT_EQ(boxes.errors, Items(3, "The message box can not be blank!"));
  EXPECT_EQ(list.items, (Items{"old", "red:wave:a"}));
  EXPECT_EQ(composer.ColorTag(), "red:");
  EXPECT_EQ(composer.EffectTag(), "wave:");
}

TEST(Composer, TextIsAppendedAsTypedAfterThePrefixes) {
  struct Case {
    std::string text, item;
  };
  const Case cases[] = {
      {"  hi  ", "green:  hi  "},
      {"\t", "green:\t"},  // only spaces make a text blank
      {"red:x", "green:red:x"},
      {"red:x", "green:red:x"},  // a repeat is appended again
  };
  Composer composer;
  // Starts with items and a selection, to show that adding goes to the end and leaves the
  // selection where it was.
  FakeMessageList list{"a", "b"};
  list.selected = 1;
  FakeBoxes boxes;
  Items expected{"a", "b"};
  for (const Case& c : cases) {
    EXPECT_TRUE(composer.Add(list, boxes, kGreen, 0, c.text));
    expected.push_back(c.item);
  }
  EXPECT_EQ(list.items, expected);
  EXPECT_EQ(list.selected, 1);
}

TEST(Composer, EveryOptionPutsItsTag) {
  Composer composer;
  FakeMessageList list;
  FakeBoxes boxes;
  for (int color = 0; color < static_cast<int>(kColorOptions.size()); ++color) {
    composer.Add(list, boxes, color, 0, "m");
  }
  // Colour 0 clears the last colour kept by the loop above; with no colour selected, these items
  // would start with "flash3:". Both loops begin at option 0, so a bare "m" appears twice.
  for (int effect = 0; effect < static_cast<int>(kEffectOptions.size()); ++effect) {
    composer.Add(list, boxes, 0, effect, "m");
  }
  EXPECT_EQ(list.items, (Items{"m", "red:m", "white:m", "green:m", "glow1:m", "glow2:m", "glow3:m",
                               "flash1:m", "flash2:m", "flash3:m", "m", "scroll:m", "wave:m",
                               "shake:m", "slide:m", "wave2:m"}));
}

}  // namespace
}  // namespace parleon
