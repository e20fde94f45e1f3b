#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/x11/key_events.h"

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

}  // namespace parleon::x11
