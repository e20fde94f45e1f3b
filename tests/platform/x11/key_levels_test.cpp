#include "platform/x11/key_levels.h"

#include <gtest/gtest.h>

namespace parleon::x11 {
namespace {

constexpr std::uint32_t kShift = 1u << 0;
constexpr std::uint32_t kLock = 1u << 1;
constexpr std::uint32_t kControl = 1u << 2;
constexpr std::uint32_t kAlt = 1u << 3;
constexpr std::uint32_t kNumLock = 1u << 4;
constexpr std::uint32_t kLevel3 = 1u << 7;

// The usual types of an XKB keymap.
const KeyType kOneLevel{0, {}};
const KeyType kTwoLevel{kShift, {{kShift, 1}}};
const KeyType kAlphabetic{kShift | kLock, {{kShift, 1}, {kLock, 1}}};
const KeyType kFourLevel{kShift | kLevel3, {{kShift, 1}, {kLevel3, 2}, {kShift | kLevel3, 3}}};
const KeyType kKeypad{kShift | kNumLock, {{kShift, 1}, {kNumLock, 1}}};
const KeyType kControlAlt{kControl | kAlt, {{kControl | kAlt, 1}}};

TEST(KeyLevelsTest, UnmappedCombinationsSelectTheFirstLevel) {
  EXPECT_EQ(LevelFor(kFourLevel, kShift | kLevel3), 3);
  EXPECT_EQ(LevelFor(kFourLevel, kLevel3 | kLock), 2);  // Lock is not looked at
  EXPECT_EQ(LevelFor(kKeypad, kShift | kNumLock), 0);
  EXPECT_EQ(LevelFor(kOneLevel, kShift), 0);
}

TEST(KeyLevelsTest, ChoosesTheFewestPressableModifiersThatReachTheLevel) {
  const std::uint32_t pressable = kShift | kLevel3;
  struct Case {
    const KeyType* type;
    int level;
    std::uint32_t active;
    std::optional<std::uint32_t> mods;
  };
  for (const Case& c : {
           Case{&kOneLevel, 0, 0, 0},
           Case{&kOneLevel, 1, 0, std::nullopt},
           Case{&kTwoLevel, 1, 0, kShift},
           Case{&kAlphabetic, 0, 0, 0},
           Case{&kAlphabetic, 1, 0, kShift},
           Case{&kFourLevel, 2, 0, kLevel3},
           Case{&kFourLevel, 3, 0, kShift | kLevel3},
           // A modifier that stays in effect is counted, never pressed again.
           Case{&kTwoLevel, 1, kShift, 0},
           Case{&kTwoLevel, 0, kShift, std::nullopt},
           Case{&kAlphabetic, 0, kLock, kShift},  // Shift with Caps Lock: unmapped, level 1
           Case{&kAlphabetic, 1, kLock, 0},
           Case{&kFourLevel, 3, kLevel3, kShift},
           Case{&kKeypad, 1, kNumLock, 0},
           Case{&kKeypad, 0, kNumLock, kShift},  // Shift with Num Lock falls back to level 1
           Case{&kAlphabetic, 0, kNumLock, 0},   // a lock the type ignores changes nothing
           // Levels that need Control or Alt are not reached.
           Case{&kControlAlt, 1, 0, std::nullopt},
       }) {
    EXPECT_EQ(ModsForLevel(*c.type, c.level, pressable, c.active), c.mods)
        << "level " << c.level << " active " << c.active << " mask " << c.type->mask;
  }
}

TEST(KeyLevelsTest, LevelsOutOfReachWithoutTheirModifierKey) {
  EXPECT_EQ(ModsForLevel(kFourLevel, 2, kShift, 0), std::nullopt);
  EXPECT_EQ(ModsForLevel(kTwoLevel, 1, 0, 0), std::nullopt);
  EXPECT_EQ(ModsForLevel(kTwoLevel, 0, 0, 0), 0u);
}

}  // namespace
}  // namespace parleon::x11
