#include "platform/wayland/committed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

// Each piece written as its keys, with "~" in front when committed.
std::vector<std::u32string> Written(const std::vector<TypedPiece>& pieces) {
  std::vector<std::u32string> written;
  for (const TypedPiece& piece : pieces) {
    written.push_back((piece.committed ? U"~" : U"") +
                      std::u32string(piece.keys.begin(), piece.keys.end()));
  }
  return written;
}

TEST(CommittedTextTest, OnlyCharactersBeyondTheBasicPlaneAreCommittedInTheirPlace) {
  const std::u32string enter(1, kEnterPress);
  const struct {
    std::u32string keys;
    std::size_t per_commit;
    std::vector<std::u32string> pieces;
  } cases[] = {
      {U"", 8, {}},
      {U"abc\uFFFF" + enter, 8, {U"abc\uFFFF" + enter}},
      {U"\U0001F600", 8, {U"~\U0001F600"}},
      {U"a\U0001F44D\U0001F3FDb" + enter, 8, {U"a", U"~\U0001F44D\U0001F3FD", U"b" + enter}},
      {U"\U00010000 \U0010FFFF", 8, {U"~\U00010000", U" ", U"~\U0010FFFF"}},
      {U"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604x",
       2,
       {U"~\U0001F600\U0001F601", U"~\U0001F602\U0001F603", U"~\U0001F604", U"x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(SplitCommittedText(c.keys, c.per_commit)), c.pieces);
  }
}

TEST(CommittedTextTest, TheRestTypedAsKeysIsOnePieceInTheSameOrder) {
  const std::u32string keys = U"a\U0001F600b\U0001F601";
  const struct {
    std::size_t from;
    std::vector<std::u32string> pieces;
  } cases[] = {
      {0, {U"a\U0001F600b\U0001F601"}},
      {1, {U"a", U"\U0001F600b\U0001F601"}},
      {3, {U"a", U"~\U0001F600", U"b", U"\U0001F601"}},
      {4, {U"a", U"~\U0001F600", U"b", U"~\U0001F601"}},
  };
  for (const auto& c : cases) {
    std::vector<TypedPiece> pieces = SplitCommittedText(keys);
    TypeRestAsKeys(pieces, c.from);
    EXPECT_EQ(Written(pieces), c.pieces) << c.from;
  }
}

}  // namespace
}  // namespace parleon::wayland
