#include "platform/wayland/sway_focus.h"

#include <gtest/gtest.h>

#include <optional>

namespace parleon::wayland {
namespace {

constexpr std::int64_t kOwnPid = 100;

WindowNews FocusOn(std::optional<WindowId> window, std::int64_t pid = 7) {
  return {WindowNews::Kind::kFocus, window, pid};
}
WindowNews CloseOf(WindowId window) { return {WindowNews::Kind::kClose, window, 7}; }

TEST(SwayFocusTest, FollowsTheFocusAndTellsOurOwnWindows) {
  SwayFocus focus(kOwnPid);
  EXPECT_EQ(focus.Focused(), std::nullopt) << "no news yet";
  focus.Take(FocusOn(4));
  EXPECT_EQ(focus.Focused(), (FocusedWindow{4, false}));
  focus.Take(FocusOn(5, kOwnPid));
  EXPECT_EQ(focus.Focused(), (FocusedWindow{5, true}));
  focus.Take(FocusOn(std::nullopt));
  EXPECT_EQ(focus.Focused(), std::nullopt) << "an empty workspace";
}

TEST(SwayFocusTest, AClosedWindowIsToldClosedAndLosesTheFocus) {
  SwayFocus focus(kOwnPid);
  focus.Take(FocusOn(4));
  focus.Take(CloseOf(9));
  EXPECT_EQ(focus.Focused(), (FocusedWindow{4, false}));
  EXPECT_TRUE(focus.Closed(9));
  EXPECT_FALSE(focus.Closed(4));
  focus.Take(CloseOf(4));
  EXPECT_EQ(focus.Focused(), std::nullopt);
  EXPECT_TRUE(focus.Closed(4));
}

TEST(SwayFocusTest, KeepsOnlyTheLatestClosedWindows) {
  SwayFocus focus(kOwnPid);
  for (WindowId window = 1; window <= SwayFocus::kClosedKept + 1; ++window) {
    focus.Take(CloseOf(window));
  }
  EXPECT_FALSE(focus.Closed(1));
  EXPECT_TRUE(focus.Closed(2));
  EXPECT_TRUE(focus.Closed(SwayFocus::kClosedKept + 1));
}

TEST(SwayFocusTest, AfterTheConnectionIsGoneNothingCanBeTold) {
  SwayFocus focus(kOwnPid);
  focus.Take(FocusOn(4));
  focus.Take(CloseOf(9));
  focus.Forget();
  focus.Take(FocusOn(5));
  EXPECT_EQ(focus.Focused(), std::nullopt);
  EXPECT_FALSE(focus.Closed(9));
  SwayFocusWatch watch(focus);
  EXPECT_TRUE(watch.NamesEveryWindow());
  EXPECT_EQ(watch.Focused(), std::nullopt);
}

}  // namespace
}  // namespace parleon::wayland
