/*
 * Feeds Qt key codes with modifiers to HotkeyOfKeyPress and compares the answer with the expected
 * hotkey, or with nullopt for a press that cannot serve as one.
 */
#include "ui/start_stop_key_dialog.h"

#include <gtest/gtest.h>

#include <optional>

namespace parleon {
namespace {

TEST(HotkeyOfKeyPress, TakesTheKeysThatCanStartAndStopWithTheirModifiers) {
  // A default Hotkey is F12 alone, and the second flag is Alt. The keypad modifier decides which
  // key is meant: Key_0 counts only with it, Key_Insert only without it.
  const struct {
    int qt_key;
    Qt::KeyboardModifiers modifiers;
    std::optional<Hotkey> hotkey;
  } cases[] = {
      {Qt::Key_F12, Qt::NoModifier, Hotkey{}},
      {Qt::Key_F1, Qt::AltModifier, Hotkey{HotkeyKey::kF1, false, true}},
      {Qt::Key_F24, Qt::ControlModifier | Qt::ShiftModifier,
       Hotkey{HotkeyKey::kF24, true, false, true}},
      {Qt::Key_ScrollLock, Qt::NoModifier, Hotkey{HotkeyKey::kScrollLock}},
      {Qt::Key_Insert, Qt::NoModifier, Hotkey{HotkeyKey::kInsert}},
      {Qt::Key_0, Qt::KeypadModifier, Hotkey{HotkeyKey::kKeypad0}},
      {Qt::Key_Asterisk, Qt::KeypadModifier, Hotkey{HotkeyKey::kKeypadMultiply}},
      {Qt::Key_0, Qt::NoModifier, std::nullopt},           // the digit row types
      {Qt::Key_Insert, Qt::KeypadModifier, std::nullopt},  // keypad 0 with Num Lock off
      {Qt::Key_S, Qt::ControlModifier, std::nullopt},
      {Qt::Key_Control, Qt::ControlModifier, std::nullopt},  // a modifier alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HotkeyOfKeyPress(c.qt_key, c.modifiers), c.hotkey) << c.qt_key;
  }
}

}  // namespace
}  // namespace parleon
