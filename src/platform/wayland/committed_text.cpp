#include "platform/wayland/committed_text.h"

#include <algorithm>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

bool BeyondBasicPlane(char32_t key) { return key > 0xFFFF; }

// How long a text box may take to ask for the input method: one without such a box never asks.
constexpr int kAskWaitMs = 200;
// How long a box whose text does not show the last keys is waited for: GTK takes committed text
// at once, ahead of the keys still in its queue, and tells its text after each key; Chromium
// takes committed text in order with keys, and tells its text a key late.
constexpr int kBehindWaitMs = 150;
// The characters a text box's text must end with to show it has come to the last of them.
constexpr std::size_t kCharactersShown = 4;

}  // namespace

std::vector<TypedPiece> SplitCommittedText(std::span<const char32_t> keys, std::size_t per_commit) {
  std::vector<TypedPiece> pieces;
  for (const char32_t key : keys) {
    const bool committed = BeyondBasicPlane(key);
    if (pieces.empty() || pieces.back().committed != committed ||
        (committed && pieces.back().keys.size() == per_commit)) {
      pieces.push_back({{}, committed});
    }
    pieces.back().keys.push_back(key);
  }
  return pieces;
}

void TypeRestAsKeys(std::vector<TypedPiece>& pieces, std::size_t from) {
  if (from >= pieces.size()) return;
  TypedPiece& rest = pieces[from];
  rest.committed = false;
  for (std::size_t at = from + 1; at < pieces.size(); ++at) {
    rest.keys.insert(rest.keys.end(), pieces[at].keys.begin(), pieces[at].keys.end());
  }
  pieces.resize(from + 1);
}

std::string Utf8(std::span<const char32_t> characters) {
  std::string text;
  for (const char32_t c : characters) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

Readiness ReadinessOf(std::optional<std::string_view> before_cursor,
                      std::span<const char32_t> typed) {
  if (!before_cursor || typed.empty() || typed.back() == kEnterPress) return Readiness::kReady;
  const std::string last = Utf8(typed.last(std::min(typed.size(), kCharactersShown)));
  return before_cursor->ends_with(last) ? Readiness::kReady : Readiness::kBehind;
}

CommitStep NextCommitStep(Readiness readiness, int waited_ms) {
  switch (readiness) {
    case Readiness::kWaiting:
      return waited_ms < kAskWaitMs ? CommitStep::kWait : CommitStep::kType;
    case Readiness::kBehind:
      return waited_ms < kBehindWaitMs ? CommitStep::kWait : CommitStep::kCommit;
    case Readiness::kReady:
      return CommitStep::kCommit;
    case Readiness::kRefused:
      break;
  }
  return CommitStep::kType;
}

}  // namespace parleon::wayland
