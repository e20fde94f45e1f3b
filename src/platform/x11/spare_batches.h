#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Putting the characters that no key produces onto spare keycodes, as few keymap changes as can
// be: each change serves as many of those characters as there are spare keycodes.
namespace parleon::x11 {

// A keysym put at one level (0 or 1) of a spare keycode.
struct SpareKey {
  int keycode;
  int level;
  std::uint32_t keysym;
  friend bool operator==(const SpareKey&, const SpareKey&) = default;
};

// The strokes from the end of the batch before up to `end`, typed while the spare keycodes hold
// `keys` (ascending by keycode, then level; empty when the strokes need none).
struct SpareBatch {
  std::size_t end;
  std::vector<SpareKey> keys;
  friend bool operator==(const SpareBatch&, const SpareBatch&) = default;
};

// Splits the strokes into batches; `missing` holds, per stroke, the keysym it needs on a spare
// keycode, or nullopt for a stroke that a key of the keymap types. Each batch starts where the
// spare keys run out; each spare keycode holds `levels` (1 or 2) keysyms. A batch uses the spare
// keycodes that lie closest together, so that the change rewrites as few other keys as possible.
// Without spare keycodes there is one batch with no keys, and the missing strokes cannot be
// typed.
std::vector<SpareBatch> PlanSpareBatches(std::span<const std::optional<std::uint32_t>> missing,
                                         std::span<const int> spare_keycodes, int levels);

}  // namespace parleon::x11
