#pragma once

#include <X11/XKBlib.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/x11/keyboard_view.h"

// Includes Xlib: for .cpp files of this folder only.
namespace parleon::x11 {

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
