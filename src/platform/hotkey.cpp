/*
 * Turns a hotkey into text and back through one table that pairs keys with names. HotkeyName
 * writes the modifiers in a fixed order and then the key's name; HotkeyFromName strips the same
 * prefixes in that order and looks up what is left. The index functions use the enum's numeric
 * values instead of the table.
 */
#include "platform/hotkey.h"

#include <array>

namespace parleon {
namespace {

constexpr std::string_view kCtrlPrefix = "Ctrl+", kAltPrefix = "Alt+", kShiftPrefix = "Shift+";

struct KeyName {
  HotkeyKey key;
  std::string_view name;
};

// A key without an entry would be written as its modifiers alone and could not be read back. No
// name here begins with a modifier prefix, so stripping prefixes never cuts into a key's name.
constexpr std::array<KeyName, 42> kKeyNames = {{
    {HotkeyKey::kF1, "F1"},
    {HotkeyKey::kF2, "F2"},
    {HotkeyKey::kF3, "F3"},
    {HotkeyKey::kF4, "F4"},
    {HotkeyKey::kF5, "F5"},
    {HotkeyKey::kF6, "F6"},
    {HotkeyKey::kF7, "F7"},
    {HotkeyKey::kF8, "F8"},
    {HotkeyKey::kF9, "F9"},
    {HotkeyKey::kF10, "F10"},
    {HotkeyKey::kF11, "F11"},
    {HotkeyKey::kF12, "F12"},
    {HotkeyKey::kF13, "F13"},
    {HotkeyKey::kF14, "F14"},
    {HotkeyKey::kF15, "F15"},
    {HotkeyKey::kF16, "F16"},
    {HotkeyKey::kF17, "F17"},
    {HotkeyKey::kF18, "F18"},
    {HotkeyKey::kF19, "F19"},
    {HotkeyKey::kF20, "F20"},
    {HotkeyKey::kF21, "F21"},
    {HotkeyKey::kF22, "F22"},
    {HotkeyKey::kF23, "F23"},
    {HotkeyKey::kF24, "F24"},
    {HotkeyKey::kPause, "Pause"},
    {HotkeyKey::kScrollLock, "Scroll Lock"},
    {HotkeyKey::kInsert, "Insert"},
    {HotkeyKey::kKeypad0, "Num 0"},
    {HotkeyKey::kKeypad1, "Num 1"},
    {HotkeyKey::kKeypad2, "Num 2"},
    {HotkeyKey::kKeypad3, "Num 3"},
    {HotkeyKey::kKeypad4, "Num 4"},
    {HotkeyKey::kKeypad5, "Num 5"},
    {HotkeyKey::kKeypad6, "Num 6"},
    {HotkeyKey::kKeypad7, "Num 7"},
    {HotkeyKey::kKeypad8, "Num 8"},
    {HotkeyKey::kKeypad9, "Num 9"},
    {HotkeyKey::kKeypadDecimal, "Num ."},
    {HotkeyKey::kKeypadAdd, "Num +"},
    {HotkeyKey::kKeypadSubtract, "Num -"},
    {HotkeyKey::kKeypadMultiply, "Num *"},
    {HotkeyKey::kKeypadDivide, "Num /"},
}};

// Counts from first, both ends included. This relies on the enumerators in between having
// consecutive values: kKeypad5 is then 5 past kKeypad0.
std::optional<int> IndexWithin(HotkeyKey key, HotkeyKey first, HotkeyKey last) {
  if (key < first || key > last) return std::nullopt;
  return static_cast<int>(key) - static_cast<int>(first);
}

// Takes the prefix off the name when it starts with it.
bool TakePrefix(std::string_view& name, std::string_view prefix) {
  // A prefix that is absent leaves the name untouched for the next one to be tried.
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<int> FunctionKeyIndex(HotkeyKey key) {
  return IndexWithin(key, HotkeyKey::kF1, HotkeyKey::kF24);
}

std::optional<int> KeypadDigitIndex(HotkeyKey key) {
  return IndexWithin(key, HotkeyKey::kKeypad0, HotkeyKey::kKeypad9);
}

std::string HotkeyName(const Hotkey& hotkey) {
  std::string name;
  if (hotkey.ctrl) name += kCtrlPrefix;
  if (hotkey.alt) name += kAltPrefix;
  if (hotkey.shift) name += kShiftPrefix;
  for (const KeyName& entry : kKeyNames) {
    if (entry.key == hotkey.key) name += entry.name;
  }
  return name;
}

std::optional<Hotkey> HotkeyFromName(std::string_view name) {
  Hotkey hotkey;
  // In the order HotkeyName writes them, so that each hotkey has one name.
  hotkey.ctrl = TakePrefix(name, kCtrlPrefix);
  hotkey.alt = TakePrefix(name, kAltPrefix);
  hotkey.shift = TakePrefix(name, kShiftPrefix);
  for (const KeyName& entry : kKeyNames) {
    // The whole remainder must match: "Ctrl+Shift+F5" leaves "F5" and is found, while
    // "Shift+Ctrl+F5" leaves "Ctrl+F5" and ends in nullopt.
    if (entry.name == name) {
      hotkey.key = entry.key;
      return hotkey;
    }
  }
  return std::nullopt;
}

}  // namespace parleon
