#pragma once

#include <X11/XKBlib.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/x11/key_events.h"

// Includes Xlib: for .cpp files of this folder only.
namespace parleon::x11 {

// The keyboard as one group of a keymap shows it: what each key types and how to reach it.
struct KeymapView {
  std::unordered_map<char32_t, Stroke> keys;  // each character's (or kEnterPress's) easiest key
  ModifierKeys modifier_keys{};               // keys that set Shift and the level modifiers
  std::vector<int> spare_keycodes;            // keycodes with no symbol at all, ascending
  // The modifiers that reach each level a spare keycode can offer with its two-level type: both
  // levels, unless a modifier stays in effect that leaves only one (which then fills both).
  std::vector<std::uint32_t> spare_level_mods;
};

// A server may send a keymap without any of its parts (Xwayland sends one without a modifier
// map, for one): what is missing reads as empty, and keys whose parts do not fit are left out.

// The view of the keymap in `group` while the `active` modifiers stay in effect whatever is
// pressed. A character is reached only by keys of that group with pressable modifiers; keypad
// keys are left out, since Num Lock changes what they type.
KeymapView ViewKeymap(const XkbDescRec& keymap, int group, std::uint32_t active);

// Every keycode that has the keysym in some group and level.
std::vector<int> KeycodesOf(const XkbDescRec& keymap, KeySym keysym);

// Whether the keymap has what putting keysyms on spare keycodes changes: the symbol map and the
// two-level key type.
bool CanCarrySpareKeys(const XkbDescRec& keymap);

// The real modifiers the key sets.
unsigned char ModifiersOf(const XkbDescRec& keymap, int keycode);

// Every symbol of the key, in all its groups and levels (none when they do not fit in the keymap).
std::span<const KeySym> SymbolsOf(const XkbDescRec& keymap, int keycode);

}  // namespace parleon::x11
