#include "platform/x11/key_levels.h"

#include <bit>

namespace parleon {

int LevelFor(const KeyType& type, std::uint32_t mods) {
  const std::uint32_t seen = mods & type.mask;
  for (const KeyType::Entry& entry : type.entries) {
    if (entry.mods == seen) return entry.level;
  }
  return 0;
}

std::optional<std::uint32_t> ModsForLevel(const KeyType& type, int level, std::uint32_t pressable,
                                          std::uint32_t active) {
  std::vector<std::uint32_t> candidates;
  if (level == 0) candidates.push_back(0);
  for (const KeyType::Entry& entry : type.entries) {
    if (entry.level == level) candidates.push_back(entry.mods & ~active);
  }
  std::optional<std::uint32_t> best;
  for (std::uint32_t mods : candidates) {
    if ((mods & ~pressable) != 0 || LevelFor(type, mods | active) != level) continue;
    if (!best || std::popcount(mods) < std::popcount(*best)) best = mods;
  }
  return best;
}

}  // namespace parleon
