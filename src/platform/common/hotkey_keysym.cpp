/*
 * Gives function keys and keypad digits a name built from their index, and the other keys one from
 * a switch.
 */
#include "platform/common/hotkey_keysym.h"

#include <optional>

namespace parleon {

std::string HotkeyKeysymName(HotkeyKey key) {
  if (const std::optional<int> index = FunctionKeyIndex(key)) {
    // The index counts from 0, so kF12 gives 11 and becomes "F12".
    return "F" + std::to_string(*index + 1);
  }
  if (const std::optional<int> index = KeypadDigitIndex(key)) return "KP_" + std::to_string(*index);
  switch (key) {
    case HotkeyKey::kPause:
      return "Pause";
    case HotkeyKey::kScrollLock:
      return "Scroll_Lock";
    case HotkeyKey::kInsert:
      return "Insert";
    case HotkeyKey::kKeypadDecimal:
      return "KP_Decimal";
    case HotkeyKey::kKeypadAdd:
      return "KP_Add";
    case HotkeyKey::kKeypadSubtract:
      return "KP_Subtract";
    case HotkeyKey::kKeypadMultiply:
      return "KP_Multiply";
    case HotkeyKey::kKeypadDivide:
      return "KP_Divide";
    default:
      // A key value matched by nothing above falls back to F12's name.
      return "F12";
  }
}

}  // namespace parleon
