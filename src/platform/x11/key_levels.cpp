/*
 * Finds the level a set of modifiers selects, and the reverse by trying candidate sets through
 * LevelFor.
 */
#include "platform/x11/key_levels.h"

#include <bit>

namespace parleon::x11 {

int LevelFor(const KeyType& type, std::uint32_t mods) {
  const std::uint32_t seen = mods & type.mask;
  for (const KeyType::Entry& entry : type.entries) {
    if (entry.mods == seen) return entry.level;
  }
  return 0;
}

std::optional<std::uint32_t> ModsForLevel(const KeyType& type, int level, std::uint32_t pressable,
                                          std::uint32_t active) {
  std::optional<std::uint32_t> best;
  // Every combination of the pressable modifiers, down to none.
  for (std::uint32_t mods = pressable;; mods = (mods - 1) & pressable) {
    const bool reaches = LevelFor(type, mods | active) == level;
    // Masks come in falling order, so <= gives a tie to the smaller one: if 0x80 and 0x01 both
    // reach the level, 0x01 stays.
    if (reaches && (!best || std::popcount(mods) <= std::popcount(*best))) best = mods;
    if (mods == 0) break;
  }
  return best;
}

}  // namespace parleon::x11
