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
  const std::vector<double> quick(20, 0.9);
  const BatchCase cases[] = {
      {{}, KeyPace::kFirstKeys},
      {{1.1}, KeyPace::kFirstKeys + 4},
      {{1.1, 1.5, 0.5}, KeyPace::kFirstKeys + 12},
      {quick, KeyPace::kMostKeys},
      {{2.0, 3.9, 2.5}, KeyPace::kFirstKeys},  // neither quick nor slow: kept
      {{1.1, 5.0}, (KeyPace::kFirstKeys + 4) / 2},
      {{4.5, 9.0, 30.0}, KeyPace::kFewestKeys},
  };
  for (const BatchCase& test : cases) {
    KeyPace pace;
    pace.SetX11Target(false);
    for (double answer_ms : test.answers_ms) pace.Answered(answer_ms);
    EXPECT_EQ(pace.BatchKeys(), test.batch_keys) << test.answers_ms.size() << " answers";
  }
}

TEST(KeyPaceTest, AnX11WindowGetsFewerKeysABatchAndARefusedWriteTheFewest) {
  KeyPace pace;
  for (int i = 0; i < 20; ++i) pace.Answered(1.0);
  EXPECT_EQ(pace.BatchKeys(), KeyPace::kMostKeysForX11);  // until told otherwise
  pace.SetX11Target(false);
  EXPECT_EQ(pace.BatchKeys(), KeyPace::kMostKeys);
  pace.Refused();
  EXPECT_EQ(pace.BatchKeys(), KeyPace::kFewestKeys);
  pace.Answered(1.0);
  EXPECT_EQ(pace.BatchKeys(), KeyPace::kFewestKeys + 4);
}

struct QuietCase {
  bool x11;
  double answer_ms;  // every answer so far
  std::size_t keys_on_keymap;
  int before_keymap_ms;
  int after_keymap_ms;
};

TEST(KeyPaceTest, OnlyAnX11WindowGetsQuietsThatGrowWithTheKeysTypedAndWithSlowAnswers) {
  const QuietCase cases[] = {
      {false, 1.0, 2000, 0, 0},    // a native window reads keymaps and keys in order
      {false, 100.0, 2000, 0, 0},  // also on a busy machine
      {true, 1.0, 0, 2, 10},       // idle: the fixed parts alone
      {true, 1.0, 49, 10, 10},     // a keymap's worth of keys
      {true, 1.0, 2000, 302, 10},  // a long line on one keymap
      {true, 2.2, 49, 19, 20},     // twice the idle answer
      {true, 100.0, 49, 75, 80},   // stretched eight times at most
  };
  for (const QuietCase& test : cases) {
    KeyPace pace;
    pace.SetX11Target(test.x11);
    for (int i = 0; i < 50; ++i) pace.Answered(test.answer_ms);
    EXPECT_EQ(pace.QuietBeforeKeymapMs(test.keys_on_keymap), test.before_keymap_ms)
        << test.x11 << ", " << test.answer_ms << " ms, " << test.keys_on_keymap << " keys";
    EXPECT_EQ(pace.QuietAfterKeymapMs(), test.after_keymap_ms)
        << test.x11 << ", " << test.answer_ms << " ms";
  }
}

}  // namespace
}  // namespace parleon::wayland
