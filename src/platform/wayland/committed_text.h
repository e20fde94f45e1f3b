#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Which characters of a message go as committed text rather than as keys. Chromium folds a key's
// character to 16 bits, so a character beyond the Basic Multilingual Plane (emoji among them)
// arrives there only as text an input method commits.
namespace parleon::wayland {

// Characters committed in one go at most: a stop comes between two commits.
inline constexpr std::size_t kCharactersPerCommit = 8;

// A run of a message's keys, typed one way.
struct TypedPiece {
  std::vector<char32_t> keys;  // as ReadKeySyntax gives them (kEnterPress for Enter)
  bool committed = false;      // characters beyond the 16-bit plane only, no Enter
};

// Splits the keys of a message into pieces in the order they are typed: runs of characters beyond
// the Basic Multilingual Plane (at most `per_commit` each) marked committed, and the runs between
// them as keys. Empty keys give no piece.
std::vector<TypedPiece> SplitCommittedText(std::span<const char32_t> keys,
                                           std::size_t per_commit = kCharactersPerCommit);

// Makes the pieces from `from` on one piece of keys, in their order: for a target that takes no
// committed text, which then gets one keymap where the characters fit one.
void TypeRestAsKeys(std::vector<TypedPiece>& pieces, std::size_t from);

}  // namespace parleon::wayland
