/*
 * Checks how a text's missing characters are shared out over spare keycodes. The input has one
 * entry per character, empty where the keymap already types it; each batch gives the index just
 * past its last character and the keycode, level and keysym of each mapping it needs.
 */
#include "platform/x11/spare_batches.h"

#include <gtest/gtest.h>

#include <vector>

namespace parleon::x11 {
namespace {

using Missing = std::vector<std::optional<std::uint32_t>>;
constexpr auto kOnKeymap = std::nullopt;
constexpr std::uint32_t kA = 0x1000101;
constexpr std::uint32_t kB = 0x1000102;
constexpr std::uint32_t kC = 0x1000103;
constexpr std::uint32_t kD = 0x1000104;

TEST(SpareBatchesTest, ATextThatEveryKeyTypesNeedsNoChange) {
  const Missing missing{kOnKeymap, kOnKeymap, kOnKeymap};
  EXPECT_EQ(PlanSpareBatches(missing, std::vector{93, 97}, 2), (std::vector<SpareBatch>{{3, {}}}));
}

TEST(SpareBatchesTest, OneChangeServesEveryMissingCharacterThatFits) {
  const Missing missing{kA, kOnKeymap, kB, kA, kC, kOnKeymap};
  EXPECT_EQ(PlanSpareBatches(missing, std::vector{97, 93, 103}, 1),
            (std::vector<SpareBatch>{{6, {{93, 0, kA}, {97, 0, kB}, {103, 0, kC}}}}));
  // With two levels keycode 93 carries both kA and kB, so 103 stays unused.
  EXPECT_EQ(PlanSpareBatches(missing, std::vector{97, 93, 103}, 2),
            (std::vector<SpareBatch>{{6, {{93, 0, kA}, {93, 1, kB}, {97, 0, kC}}}}));
}

TEST(SpareBatchesTest, ANewBatchStartsWhereTheSpareKeysRunOut) {
  // Two keycodes with one level hold two characters. The second kA reuses its key, kC at index 4
  // finds none free and ends the first batch there, and kD at index 6 ends the second.
  const Missing missing{kA, kB, kOnKeymap, kA, kC, kB, kD, kOnKeymap};
  EXPECT_EQ(
      PlanSpareBatches(missing, std::vector{20, 10}, 1),
      (std::vector<SpareBatch>{
          {4, {{10, 0, kA}, {20, 0, kB}}}, {6, {{10, 0, kC}, {20, 0, kB}}}, {8, {{10, 0, kD}}}}));
}

TEST(SpareBatchesTest, TheClosestSpareKeycodesOfTheMainBlockAreUsedFirst) {
  const std::vector spares{8, 200, 50, 52, 51};
  EXPECT_EQ(PlanSpareBatches(Missing{kA, kB}, spares, 1),
            (std::vector<SpareBatch>{{2, {{50, 0, kA}, {51, 0, kB}}}}));
  EXPECT_EQ(PlanSpareBatches(Missing{kA, kB, kC}, spares, 1),
            (std::vector<SpareBatch>{{3, {{50, 0, kA}, {51, 0, kB}, {52, 0, kC}}}}));
  EXPECT_EQ(PlanSpareBatches(Missing{kA}, spares, 2), (std::vector<SpareBatch>{{1, {{8, 0, kA}}}}));
  // 170 and 171 are the closest pair, yet 100 and 150 win: lower keycodes go before closeness, and
  // 170 is used only once three are needed.
  const std::vector main_block_apart{100, 170, 171, 150};
  EXPECT_EQ(PlanSpareBatches(Missing{kA, kB}, main_block_apart, 1),
            (std::vector<SpareBatch>{{2, {{100, 0, kA}, {150, 0, kB}}}}));
  EXPECT_EQ(PlanSpareBatches(Missing{kA, kB, kC}, main_block_apart, 1),
            (std::vector<SpareBatch>{{3, {{100, 0, kA}, {150, 0, kB}, {170, 0, kC}}}}));
}

TEST(SpareBatchesTest, WithoutSpareKeycodesNoCharacterGetsAKey) {
  // The batch still covers both characters, with no mapping for kA.
  EXPECT_EQ(PlanSpareBatches(Missing{kA, kOnKeymap}, std::vector<int>{}, 2),
            (std::vector<SpareBatch>{{2, {}}}));
}

}  // namespace
}  // namespace parleon::x11
