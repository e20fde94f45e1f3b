#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The characters as UTF-8, as committed text and a text box's surrounding text are.
std::string Utf8(std::span<const char32_t> characters);

// How far the focused text box is with the input method, as the committer sees it.
enum class Readiness {
  kWaiting,  // it has not asked for the input method (yet)
  kBehind,   // it has, and its text does not show the last keys yet
  kReady,    // it has, and has come to the last keys (or they cannot be seen: none, or Enter)
  kRefused,  // another input method holds the seat, or the connection is lost
};

// How far a box is that has asked for the input method, from its text before the cursor (UTF-8,
// as it last told it) and the keys `typed` since the last commit: it has come to them when that
// text ends with their last four characters. A box that has not told its text since it asked
// (foot never does) cannot show it is behind, and is taken as ready.
Readiness ReadinessOf(std::optional<std::string_view> before_cursor,
                      std::span<const char32_t> typed);

// What the typing of a piece of committed text does next, `waited_ms` after it began waiting:
// commit, wait a little more, or type the characters as keys.
enum class CommitStep { kWait, kCommit, kType };
CommitStep NextCommitStep(Readiness readiness, int waited_ms);

}  // namespace parleon::wayland
