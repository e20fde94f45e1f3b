/*
 * Tables of received bytes pin down how a toggle request and its answer are parsed. Both readers
 * are given everything received so far and judge only the first line: incomplete while a newline
 * may still come, a known word when the line matches exactly, and refusal otherwise.
 */
#include "platform/common/toggle_request.h"

#include <gtest/gtest.h>

#include <string>

namespace parleon {
namespace {

TEST(ToggleRequestTest, OnlyTheExactFirstLineCounts) {
  // Exactly the cap in length, so substr(1) is one byte short of it: that is still incomplete, and
  // with a newline added it fills the cap and is refused for its unknown word.
  const std::string too_long(kMaxToggleLineBytes, 'x');
  // The string with a zero byte needs its length of 8 spelled out, or it would end at "tog" and
  // read as incomplete.
  const struct {
    std::string received;
    ToggleRequest request;
  } cases[] = {
      {"", ToggleRequest::kIncomplete},
      {"togg", ToggleRequest::kIncomplete},
      {"toggle", ToggleRequest::kIncomplete},  // the newline may still come
      {"toggle\n", ToggleRequest::kToggle},
      {"show\n", ToggleRequest::kShow},
      {"toggle\nshow\n", ToggleRequest::kToggle},  // what follows the line is not read
      {"toggle\ngarbage", ToggleRequest::kToggle},
      {"Toggle\n", ToggleRequest::kRefused},
      {"toggle \n", ToggleRequest::kRefused},
      {"toggle\r\n", ToggleRequest::kRefused},
      {" show\n", ToggleRequest::kRefused},
      {"\n", ToggleRequest::kRefused},
      {std::string("tog\0gle\n", 8), ToggleRequest::kRefused},
      {too_long.substr(1), ToggleRequest::kIncomplete},
      {too_long, ToggleRequest::kRefused},  // the cap reached without a newline
      {too_long + "toggle\n", ToggleRequest::kRefused},
      {too_long.substr(1) + "\n", ToggleRequest::kRefused},  // a line of the longest size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadToggleRequest(c.received), c.request) << c.received;
  }
}

TEST(ToggleRequestTest, AnswersAreReadByTheSameRules) {
  const struct {
    std::string received;
    ToggleAnswer answer;
  } cases[] = {
      {"", ToggleAnswer::kIncomplete},
      {"ok", ToggleAnswer::kIncomplete},
      {"ok\n", ToggleAnswer::kOk},
      {"busy\n", ToggleAnswer::kBusy},
      {"ok\nbusy\n", ToggleAnswer::kOk},
      {"okay\n", ToggleAnswer::kWrong},
      {"toggle\n", ToggleAnswer::kWrong},
      {std::string(kMaxToggleLineBytes, 'o'), ToggleAnswer::kWrong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadToggleAnswer(c.received), c.answer) << c.received;
  }
}

}  // namespace
}  // namespace parleon
