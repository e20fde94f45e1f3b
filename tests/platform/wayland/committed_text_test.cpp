/*
 * Checks, with tables of inputs, how text is divided between key presses and committed text on
 * Wayland. SplitCommittedText cuts the keys into pieces and marks those beyond U+FFFF as
 * committed, and TypeRestAsKeys turns the tail of such a list back into keys. ReadinessOf compares
 * the box's text before the cursor with what was typed, and NextCommitStep turns such a state and
 * the time waited into commit, wait or type.
 */
#include "platform/wayland/committed_text.h"

#include <gtest/gtest.h>

#include <optional>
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
  // U+FFFF is still typed and U+10000 is the first to be committed. Neighbours share a commit up
  // to per_commit characters: five in a row with a limit of 2 give pieces of 2, 2 and 1.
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
  // Everything from the given position on is merged into one typed piece, so 1 leaves "a" alone
  // and joins the other three. 4 lies past the end and changes nothing.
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

TEST(CommittedTextTest, Utf8TakesEveryLength) {
  EXPECT_EQ(Utf8(std::u32string(U"a\u00e9\u20ac\U0001F600")),
            "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The characters on both sides of each change in length: U+007F takes one byte and U+0080 two,
  // U+07FF two and U+0800 three, U+FFFF three and U+10000 four.
  EXPECT_EQ(Utf8(std::u32string(U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF")),
            "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

TEST(CommittedTextTest, ABoxHasComeToTheKeysWhenItsTextBeforeTheCursorEndsWithThem) {
  const std::u32string enter(1, kEnterPress);
  const struct {
    std::optional<std::string> before_cursor;
    std::u32string typed;
    Readiness readiness;
  } cases[] = {
      {std::nullopt, U"ab", Readiness::kReady},  // a box that never tells its text
      {"", U"", Readiness::kReady},              // nothing typed
      {"", U"ab" + enter, Readiness::kReady},    // Enter leaves nothing to see
      {"hello ab", U"ab", Readiness::kReady},    // earlier text before them
      {"hello a", U"ab", Readiness::kBehind},    // not come to the last one yet
      {"x\xC3\xA9t\xE2\x82\xAC", U"\u00e9t\u20ac", Readiness::kReady},
      {"xyz: 1234", U"long text 1234", Readiness::kReady},  // the last four are enough
      {"xyz: 1235", U"long text 1234", Readiness::kBehind},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadinessOf(c.before_cursor, c.typed), c.readiness) << c.before_cursor.value_or("-");
  }
}

TEST(CommittedTextTest, TheTextIsCommittedWhenTheBoxIsReadyOrAfterALimitedWait) {
  // Each limit is tried on both sides. A waiting box is given up at 200 ms and the text typed as
  // keys, while one that is behind gets its commit at 150 ms all the same. Ready and refused are
  // settled without any wait.
  const struct {
    Readiness readiness;
    int waited_ms;
    CommitStep step;
  } cases[] = {
      {Readiness::kReady, 0, CommitStep::kCommit},
      {Readiness::kRefused, 0, CommitStep::kType},
      {Readiness::kWaiting, 195, CommitStep::kWait},
      {Readiness::kWaiting, 200, CommitStep::kType},  // no box there takes committed text
      {Readiness::kBehind, 145, CommitStep::kWait},
      {Readiness::kBehind, 150, CommitStep::kCommit},  // the keys may be in already
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextCommitStep(c.readiness, c.waited_ms), c.step)
        << static_cast<int>(c.readiness) << " " << c.waited_ms;
  }
}

}  // namespace
}  // namespace parleon::wayland
