#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parleon {

// The keys that can start and stop sending: keys that games and programs seldom use, and that type
// nothing. The function keys and the keypad digits each run in order, so that backends can map
// them by their distance from the first.
enum class HotkeyKey {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kF13,
  kF14,
  kF15,
  kF16,
  kF17,
  kF18,
  kF19,
  kF20,
  kF21,
  kF22,
  kF23,
  kF24,
  kPause,
  kScrollLock,
  kInsert,
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadDecimal,
  kKeypadAdd,
  kKeypadSubtract,
  kKeypadMultiply,
  kKeypadDivide,
};

// A key with the modifiers that must be held with it. Without modifiers, the key counts whatever
// else is held, as F12 always has.
struct Hotkey {
  HotkeyKey key = HotkeyKey::kF12;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool operator==(const Hotkey&) const = default;
};

// How far a function key or keypad digit lies from F1 or Num 0; nullopt for any other key.
std::optional<int> FunctionKeyIndex(HotkeyKey key);
std::optional<int> KeypadDigitIndex(HotkeyKey key);

// The name the user sees and the store keeps: "F12", "Ctrl+F9", "Ctrl+Alt+Shift+Num 5".
std::string HotkeyName(const Hotkey& hotkey);
// The hotkey a name stands for; nullopt for a name HotkeyName never gives.
std::optional<Hotkey> HotkeyFromName(std::string_view name);

}  // namespace parleon
