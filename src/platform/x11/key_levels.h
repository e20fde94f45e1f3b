#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Which modifiers reach which shift level of a key, after the keyboard extension's key types.
namespace parleon::x11 {

// Modifier masks are the eight real modifiers, bit 0 Shift to bit 7 Mod5.
struct KeyType {
  struct Entry {
    std::uint32_t mods;
    int level;
  };
  std::uint32_t mask = 0;      // the modifiers the type looks at
  std::vector<Entry> entries;  // the active entries of its map; unmatched combinations: level 0
};

// The level the type selects while the modifiers are in effect.
int LevelFor(const KeyType& type, std::uint32_t mods);

// The modifiers, all of them pressable, to hold so that the type selects level while `active`
// stays in effect whatever is pressed (a lock, a key the user holds); the fewest that do it, or
// nullopt when no pressable combination reaches the level.
std::optional<std::uint32_t> ModsForLevel(const KeyType& type, int level, std::uint32_t pressable,
                                          std::uint32_t active);

}  // namespace parleon::x11
