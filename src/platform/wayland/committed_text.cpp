#include "platform/wayland/committed_text.h"

namespace parleon::wayland {
namespace {

bool BeyondBasicPlane(char32_t key) { return key > 0xFFFF; }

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

}  // namespace parleon::wayland
