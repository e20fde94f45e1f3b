#pragma once

#include <cstddef>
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

// Whether a text box whose text before the cursor is `before_cursor` (UTF-8) shows that it has
// come to the last of the keys `typed` (up to four characters) since it was told of them. Keys
// that end in Enter, or none, cannot be seen there and count as come to.
bool ShowsTyped(std::string_view before_cursor, std::span<const char32_t> typed);

// How far the focused text box is with the input method, as the committer sees it.
enum class Readiness {
  kWaiting,  // it has not asked for the input method (yet)
  kUnsure,   // it has, and tells nothing of its text: it may not have come to the last keys
  kBehind,   // it has, and its text shows it has not come to the last keys
  kReady,    // it has, and has come to the last keys
  kRefused,  // another input method holds the seat, or the connection is lost
};

// What the typing of a piece of committed text does next, `waited_ms` after it began waiting:
// commit, wait a little more, or type the characters as keys.
enum class CommitStep { kWait, kCommit, kType };
CommitStep NextCommitStep(Readiness readiness, int waited_ms);

}  // namespace parleon::wayland
