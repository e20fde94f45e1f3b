#include "platform/wayland/key_pace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace parleon::wayland {
namespace {

struct BatchCase {
  std::vector<double> answers_ms;
  std::size_t batch_keys;
};

TEST(KeyPaceTest, BatchesGrowWhileAnswersAreQuickAndHalveWhenTheyAreSlow) {
  const std::vector<double> quick(10, 0.2);
  const BatchCase cases[] = {
      {{}, KeyPace::kFirstKeys},
      {{0.2}, KeyPace::kFirstKeys + 4},
      {{0.2, 1.0, 0.5}, KeyPace::kFirstKeys + 12},
      {quick, KeyPace::kMostKeys},
      {{2.0, 3.9, 2.5}, KeyPace::kFirstKeys},  // neither quick nor slow: kept
      {{0.2, 5.0}, (KeyPace::kFirstKeys + 4) / 2},
      {{4.5, 9.0, 30.0}, KeyPace::kFewestKeys},
  };
  for (const BatchCase& test : cases) {
    KeyPace pace;
    for (double answer_ms : test.answers_ms) pace.Answered(answer_ms);
    EXPECT_EQ(pace.BatchKeys(), test.batch_keys) << test.answers_ms.size() << " answers";
  }
}

TEST(KeyPaceTest, ARefusedWriteDropsToTheFewestKeysAndQuickAnswersBuildUpAgain) {
  KeyPace pace;
  for (int i = 0; i < 10; ++i) pace.Answered(0.2);
  pace.Refused();
  EXPECT_EQ(pace.BatchKeys(), KeyPace::kFewestKeys);
  pace.Answered(0.2);
  EXPECT_EQ(pace.BatchKeys(), KeyPace::kFewestKeys + 4);
}

struct QuietCase {
  double answer_ms;  // every answer so far
  std::size_t keys_on_keymap;
  int before_keymap_ms;
  int after_keymap_ms;
};

TEST(KeyPaceTest, QuietsAroundAKeymapGrowWithTheKeysTypedAndWithSlowAnswers) {
  const QuietCase cases[] = {
      {0.2, 0, 2, 3},       // idle: the fixed parts alone
      {0.2, 49, 3, 3},      // a keymap's worth of keys
      {0.2, 2000, 42, 3},   // a long line on one keymap
      {2.0, 49, 12, 12},    // four times the idle answer
      {100.0, 49, 24, 24},  // stretched eight times at most
      {100.0, 2000, 336, 24},
  };
  for (const QuietCase& test : cases) {
    KeyPace pace;
    for (int i = 0; i < 50; ++i) pace.Answered(test.answer_ms);
    EXPECT_EQ(pace.QuietBeforeKeymapMs(test.keys_on_keymap), test.before_keymap_ms)
        << test.answer_ms << " ms, " << test.keys_on_keymap << " keys";
    EXPECT_EQ(pace.QuietAfterKeymapMs(), test.after_keymap_ms) << test.answer_ms << " ms";
  }
}

}  // namespace
}  // namespace parleon::wayland
