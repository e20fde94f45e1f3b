#include "platform/win32/win32_typing_plan.h"

#include <algorithm>

#include "text/key_syntax.h"

namespace parleon::win32 {
namespace {

// VkKeyScanExW's shift state bits.
constexpr BYTE kShiftBit = 1;
constexpr BYTE kCtrlBit = 2;
constexpr BYTE kAltBit = 4;
// ToUnicodeEx: leave the keyboard's dead-key state as it is.
constexpr UINT kKeepKeyboardState = 4;
// A virtual key that no keyboard has. A window opens its menu bar when Alt is released with no
// other key since Alt went down: tapped after a held Alt is pressed again, this key makes the
// user's later release of Alt end a shortcut instead.
constexpr WORD kMenuMaskKey = 0xE8;

// Control characters, whose keys (Tab, Esc ...) would act rather than type, and surrogates,
// half characters.
bool NeedsUnicodeInput(wchar_t ch) {
  return ch < 0x20 || ch == 0x7F || IS_HIGH_SURROGATE(ch) || IS_LOW_SURROGATE(ch);
}

// The one character that the key types with its modifiers and Caps Lock, or 0 (a dead key, none,
// or more than one).
wchar_t CharacterOf(const LayoutKey& key, HKL layout, bool caps_lock) {
  BYTE state[256] = {};
  if (key.shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  if (key.ctrl_alt) {
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_MENU] = state[VK_RMENU] = 0x80;
  }
  if (caps_lock) state[VK_CAPITAL] = 0x01;
  wchar_t typed[4];
  const int count = ToUnicodeEx(key.key.virtual_key, key.key.scan_code, state, typed, 4,
                                kKeepKeyboardState, layout);
  return count == 1 ? typed[0] : 0;
}

INPUT KeyEvent(Key key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  // Windows reads only the scan code, but wine delivers nothing without the virtual key.
  input.ki.wVk = key.virtual_key;
  input.ki.wScan = key.scan_code & 0xFF;
  input.ki.dwFlags = KEYEVENTF_SCANCODE;
  if (key.scan_code & 0xFF00) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
  return input;
}

INPUT UnitEvent(wchar_t unit, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = unit;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return input;
}

INPUT MenuMaskEvent(bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = kMenuMaskKey;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

bool IsAlt(const Key& key) { return key.virtual_key == VK_LMENU || key.virtual_key == VK_RMENU; }

void AppendKey(const LayoutKey& key, std::vector<INPUT>& inputs) {
  std::vector<Key> modifiers;
  if (key.shift) modifiers.push_back(kLeftShift);
  if (key.ctrl_alt) modifiers.insert(modifiers.end(), {kLeftCtrl, kRightAlt});
  for (const Key& modifier : modifiers) inputs.push_back(KeyEvent(modifier, false));
  inputs.push_back(KeyEvent(key.key, false));
  inputs.push_back(KeyEvent(key.key, true));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    inputs.push_back(KeyEvent(*it, true));
  }
}

// A character through its key of the layout where it has one, else as itself: one UTF-16 unit,
// or both halves of a surrogate pair.
void AppendCharacter(char32_t character, HKL layout, bool caps_lock,
                     std::vector<Keystroke>& strokes) {
  if (character > 0xFFFF) {
    const char32_t offset = character - 0x10000;
    strokes.emplace_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
    strokes.emplace_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
    return;
  }
  const auto unit = static_cast<wchar_t>(character);
  if (const auto key = KeyForCharacter(unit, layout, caps_lock)) {
    strokes.emplace_back(*key);
  } else {
    strokes.emplace_back(unit);
  }
}

}  // namespace

std::optional<LayoutKey> KeyForCharacter(wchar_t ch, HKL layout, bool caps_lock) {
  if (NeedsUnicodeInput(ch)) return std::nullopt;
  const SHORT found = VkKeyScanExW(ch, layout);
  if (found == -1) return std::nullopt;
  const BYTE shifts = HIBYTE(found);
  const bool ctrl = shifts & kCtrlBit;
  if ((shifts & ~(kShiftBit | kCtrlBit | kAltBit)) || ctrl != bool(shifts & kAltBit)) {
    return std::nullopt;
  }
  const WORD virtual_key = LOBYTE(found);
  const WORD scan_code = MapVirtualKeyExW(virtual_key, MAPVK_VK_TO_VSC_EX, layout);
  if (scan_code == 0) return std::nullopt;

  // Caps Lock turns the shift of some keys around, and which ones depends on the layout; the
  // layout itself tells what the key types, which also rules out dead keys.
  LayoutKey key{{virtual_key, scan_code}, bool(shifts & kShiftBit), ctrl};
  if (CharacterOf(key, layout, caps_lock) == ch) return key;
  key.shift = !key.shift;
  if (caps_lock && CharacterOf(key, layout, caps_lock) == ch) return key;
  return std::nullopt;
}

std::vector<Keystroke> PlanKeystrokes(std::string_view keys, HKL layout, bool caps_lock) {
  std::vector<Keystroke> strokes;
  for (const char32_t key : ReadKeySyntax(keys)) {
    if (key == kEnterPress) {
      strokes.emplace_back(LayoutKey{kEnterKey});
    } else {
      AppendCharacter(key, layout, caps_lock, strokes);
    }
  }
  return strokes;
}

std::vector<INPUT> ToInputs(const std::vector<Keystroke>& strokes, const std::vector<Key>& held) {
  std::vector<INPUT> inputs;
  for (const Key& key : held) inputs.push_back(KeyEvent(key, true));
  for (const Keystroke& stroke : strokes) {
    if (const auto* key = std::get_if<LayoutKey>(&stroke)) {
      AppendKey(*key, inputs);
    } else {
      const wchar_t unit = std::get<wchar_t>(stroke);
      inputs.push_back(UnitEvent(unit, false));
      inputs.push_back(UnitEvent(unit, true));
    }
  }
  for (const Key& key : held) inputs.push_back(KeyEvent(key, false));
  if (std::ranges::any_of(held, IsAlt)) {
    inputs.push_back(MenuMaskEvent(false));
    inputs.push_back(MenuMaskEvent(true));
  }
  return inputs;
}

}  // namespace parleon::win32
