/*
 * Checks that the window class alone decides between Wine's profile and the default one.
 */
#include "platform/x11/target_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace parleon::x11 {
namespace {

TEST(TargetProfileTest, WindowsOfProgramsUnderWineGetWinesProfile) {
  const TargetProfile usual{};
  const TargetProfile wine = ProfileForClass("notepad.exe");
  EXPECT_EQ(wine.max_spare_keys, 7u);
  EXPECT_TRUE(wine.needs_first_key);
  EXPECT_EQ(wine.pings_per_key_event, 4u);
  for (const std::string window_class : {"Game.EXE", "parleon_wm_char_log.exe"}) {
    EXPECT_EQ(ProfileForClass(window_class), wine) << window_class;
  }
  // The ending counts only at the very end and with a name before it, so ".exe" and "a.exe.txt"
  // keep the default.
  for (const std::string window_class : {"XTerm", "", ".exe", "exe", "firefox", "a.exe.txt"}) {
    EXPECT_EQ(ProfileForClass(window_class), usual) << window_class;
  }
}

}  // namespace
}  // namespace parleon::x11
