/*
 * Fixes the text form of hotkeys: what HotkeyName writes, HotkeyFromName must read back as the
 * same hotkey, and it takes no looser spelling. The index helpers map runs of keys to numbers and
 * give nothing for keys outside the run.
 */
#include "platform/hotkey.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace parleon {
namespace {

TEST(Hotkey, IsF12WithoutModifiersByDefault) { EXPECT_EQ(HotkeyName(Hotkey{}), "F12"); }

TEST(Hotkey, NamesReadBackAsTheirHotkey) {
  // The flags after the key are Ctrl, Alt and Shift, in the order the name lists them.
  const struct {
    Hotkey hotkey;
    std::string name;
  } cases[] = {
      {{HotkeyKey::kF9}, "F9"},
      {{HotkeyKey::kF9, true}, "Ctrl+F9"},
      {{HotkeyKey::kF24, false, true}, "Alt+F24"},
      {{HotkeyKey::kPause, false, false, true}, "Shift+Pause"},
      {{HotkeyKey::kKeypad5, true, true, true}, "Ctrl+Alt+Shift+Num 5"},
      {{HotkeyKey::kKeypadAdd, true}, "Ctrl+Num +"},
      {{HotkeyKey::kScrollLock}, "Scroll Lock"},
      {{HotkeyKey::kInsert, false, true}, "Alt+Insert"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HotkeyName(c.hotkey), c.name);
    EXPECT_EQ(HotkeyFromName(c.name), c.hotkey) << c.name;
  }
}

TEST(Hotkey, NamesItNeverGivesReadAsNothing) {
  // Nothing is normalised: "Alt+Ctrl+F9" has valid parts but in the wrong order, and a stray space
  // or lower case is enough to refuse.
  for (const char* name :
       {"", "f12", "F25", "Ctrl+", "Ctrl", "Alt+Ctrl+F9", "Ctrl+Ctrl+F9", " F12", "F12 ", "A"}) {
    EXPECT_EQ(HotkeyFromName(name), std::nullopt) << name;
  }
}

TEST(Hotkey, FunctionKeysAndKeypadDigitsCountFromTheirFirst) {
  EXPECT_EQ(FunctionKeyIndex(HotkeyKey::kF1), 0);
  EXPECT_EQ(FunctionKeyIndex(HotkeyKey::kF12), 11);
  EXPECT_EQ(FunctionKeyIndex(HotkeyKey::kF24), 23);
  EXPECT_EQ(FunctionKeyIndex(HotkeyKey::kPause), std::nullopt);
  EXPECT_EQ(KeypadDigitIndex(HotkeyKey::kKeypad0), 0);
  EXPECT_EQ(KeypadDigitIndex(HotkeyKey::kKeypad9), 9);
  EXPECT_EQ(KeypadDigitIndex(HotkeyKey::kKeypadDecimal), std::nullopt);
  EXPECT_EQ(KeypadDigitIndex(HotkeyKey::kF1), std::nullopt);
}

}  // namespace
}  // namespace parleon
