#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "text/key_syntax.h"

// How a text in key syntax becomes keyboard input events, apart from handing them to the system.
namespace parleon::win32 {

// A key of the keyboard: its virtual-key code and its scan code (0xE0xx for an extended key).
struct Key {
  WORD virtual_key;
  WORD scan_code;
  bool operator==(const Key&) const = default;
};

// A key of the target's layout with the modifiers under which it types the wanted character.
struct LayoutKey {
  Key key;
  bool shift = false;
  bool ctrl_alt = false;  // AltGr
  bool operator==(const LayoutKey&) const = default;
};

// One step of typing: a key of the layout, or a UTF-16 code unit typed as itself.
using Keystroke = std::variant<LayoutKey, wchar_t>;

inline constexpr Key kEnterKey{VK_RETURN, 0x1C};
inline constexpr Key kLeftShift{VK_LSHIFT, 0x2A};
inline constexpr Key kLeftCtrl{VK_LCONTROL, 0x1D};
inline constexpr Key kRightAlt{VK_RMENU, 0xE038};
// The modifiers that change what a key types or turn it into a shortcut.
inline constexpr Key kModifierKeys[] = {
    kLeftShift, {VK_RSHIFT, 0x36}, kLeftCtrl, {VK_RCONTROL, 0xE01D}, {VK_LMENU, 0x38}, kRightAlt};

// The key of the layout that types exactly ch while Caps Lock is as given; nullopt when no key
// does so by itself: none has it, it is a dead key, it needs Ctrl or Alt alone, ch is a control
// character (whose keys, such as Tab or Esc, would act rather than type) or half a surrogate pair.
std::optional<LayoutKey> KeyForCharacter(wchar_t ch, HKL layout, bool caps_lock);

// The keystrokes for the keys as ReadKeySyntax reads them: Enter as the Enter key, every other
// character through its key of the layout where it has one, else as itself (both halves of a
// surrogate pair).
std::vector<Keystroke> PlanKeystrokes(std::string_view keys, HKL layout, bool caps_lock);

// The input events that type the keystrokes. The modifiers the user holds are released first
// and pressed again last, so that they change nothing typed and stay as the user holds them; a
// held Alt pressed again is followed by a tap of a key that no keyboard has, so that its release
// opens no menu in the target.
std::vector<INPUT> ToInputs(const std::vector<Keystroke>& strokes, const std::vector<Key>& held);

}  // namespace parleon::win32
