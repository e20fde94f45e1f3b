#include "platform/common/latched_key.h"

#include <gtest/gtest.h>

#include <string>

namespace parleon {
namespace {

// Each case: events between polls ("p" press, "r" release, "|" a poll) and what the polls read.
TEST(LatchedKeyTest, EveryPressIsSeenByAPoll) {
  const struct {
    std::string events;
    std::string polls;  // "d" down, "u" up, one per poll
  } cases[] = {
      {"|p|||r||", "uddduu"},  // held over several polls, then up
      {"pr||", "du"},          // pressed and released between two polls
      {"prpr||", "du"},        // two short presses between the same polls read as one
      {"p|r|p|r|", "dudu"},    // each press its own
      {"||", "uu"},
  };
  for (const auto& c : cases) {
    LatchedKey key;
    std::string polls;
    for (char event : c.events) {
      if (event == 'p') key.Press();
      if (event == 'r') key.Release();
      if (event == '|') polls += key.PollDown() ? 'd' : 'u';
    }
    EXPECT_EQ(polls, c.polls) << c.events;
  }
}

}  // namespace
}  // namespace parleon
