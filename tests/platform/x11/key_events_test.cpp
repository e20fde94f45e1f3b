/*
 * Checks how PlanKeyEvents turns strokes, each a keycode with a modifier mask, into presses and
 * releases. One test compares exact sequences; the other replays a plan and counts which keys are
 * down, whatever the order.
 */
#include "platform/x11/key_events.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace parleon::x11 {
namespace {

constexpr int kShiftKey = 50;
constexpr int kLevel3Key = 92;
constexpr std::uint32_t kShift = 1u << 0;
constexpr std::uint32_t kLevel3 = 1u << 7;
// The position is the modifier's bit number: Shift is bit 0 and kLevel3 bit 7. The 0 entries name
// no key, as X keycodes start at 8.
const ModifierKeys kModifierKeys{kShiftKey, 0, 0, 0, 0, 0, 0, kLevel3Key};

constexpr KeyEvent Down(int keycode) { return {keycode, true}; }
constexpr KeyEvent Up(int keycode) { return {keycode, false}; }

TEST(KeyEventsTest, ModifiersAreHeldAcrossStrokesThatShareThem) {
  struct Case {
    std::vector<Stroke> strokes;
    std::vector<KeyEvent> events;
  };
  // Only the difference between neighbouring masks is pressed or released. In the last case
  // kLevel3 stays down while Shift joins it, then goes up alone before 25.
  for (const Case& c : {
           Case{{}, {}},
           Case{{{38, 0}}, {Down(38), Up(38)}},
           Case{{{38, 0}, {38, kShift}},
                {Down(38), Up(38), Down(kShiftKey), Down(38), Up(38), Up(kShiftKey)}},
           Case{{{38, kShift}, {39, kShift}, {40, 0}},
                {Down(kShiftKey), Down(38), Up(38), Down(39), Up(39), Up(kShiftKey), Down(40),
                 Up(40)}},
           Case{{{24, kLevel3}, {24, kShift | kLevel3}, {25, kShift}},
                {Down(kLevel3Key), Down(24), Up(24), Down(kShiftKey), Down(24), Up(24),
                 Up(kLevel3Key), Down(25), Up(25), Up(kShiftKey)}},
       }) {
    EXPECT_EQ(PlanKeyEvents(c.strokes, kModifierKeys), c.events);
  }
}

TEST(KeyEventsTest, EveryPressIsReleasedAndNoKeyIsLeftDown) {
  // The last stroke still needs Shift, so the plan must also release what is held at its end.
  const std::vector<Stroke> strokes{{10, kShift | kLevel3}, {10, 0},
                                    {11, kLevel3},          {11, kShift},
                                    {12, kShift | kLevel3}, {13, kShift}};
  std::map<int, int> down;
  for (const KeyEvent& event : PlanKeyEvents(strokes, kModifierKeys)) {
    // The count may only be 0 or 1 after each event.
    down[event.keycode] += event.press ? 1 : -1;
    ASSERT_GE(down[event.keycode], 0) << "released before pressed: " << event.keycode;
    ASSERT_LE(down[event.keycode], 1) << "pressed twice: " << event.keycode;
  }
  for (const auto& [keycode, count] : down) EXPECT_EQ(count, 0) << keycode;
}

}  // namespace
}  // namespace parleon::x11
