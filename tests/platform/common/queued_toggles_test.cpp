#include "platform/common/queued_toggles.h"

#include <gtest/gtest.h>

#include <string>

namespace parleon {
namespace {

// Each case: toggles asked for between polls ("t" taken, "x" refused, "|" a poll) and what the
// polls read ("d" down, "u" up); the poll toggles at each "u" that follows a "d".
TEST(QueuedTogglesTest, EveryTakenToggleReadsAsItsOwnPressAndRelease) {
  const struct {
    std::string events;
    std::string polls;
  } cases[] = {
      {"||", "uu"},
      {"t||", "du"},
      {"tt||||", "dudu"},  // two before one poll: two toggles, one after the other
      {"t|t||", "dud"},    // one that comes while the last one reads down waits for its release
      {"t|||t||", "duudu"},
      {"tttt||||||||", "dudududu"},
      {"ttttx|||||||||", "dudududuu"},    // a fifth would go on toggling long after it was asked
      {"tttt|t|||||||||", "dududududu"},  // room again once the poll has taken one
  };
  for (const auto& c : cases) {
    QueuedToggles toggles;
    std::string polls;
    for (char event : c.events) {
      if (event == '|') {
        polls += toggles.PollDown() ? 'd' : 'u';
      } else {
        EXPECT_EQ(toggles.Add(), event == 't') << c.events;
      }
    }
    EXPECT_EQ(polls, c.polls) << c.events;
  }
}

}  // namespace
}  // namespace parleon
