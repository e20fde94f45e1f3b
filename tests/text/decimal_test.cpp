/*
 * Checks the path from text to a 32-bit integer stage by stage: whether a text is a number at all,
 * what double its start gives, and how that double is rounded. DecimalToInt32 is then checked on
 * two texts that pass through reading and rounding together.
 */
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace parleon {
namespace {

constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DecimalTest, NumericTextIsOneDecimalNumberBetweenBlanks) {
  for (const char* text : {"5", " 5 ", "\t7\t", "+5", "-5", "2.5", ".5", "5.", "007", "1e3", "1E+3",
                           "2.5e-1", "1e999"}) {
    EXPECT_TRUE(IsNumeric(text)) << '"' << text << '"';
  }
  for (const char* text : {"", " ", "abc", "5a", "1.2.3", "e5", ".", "+", "-", "1e", "1e+", "0x10",
                           "1,5", "5 5", "inf", "nan", "+-1", "$5"}) {
    EXPECT_FALSE(IsNumeric(text)) << '"' << text << '"';
  }
}

TEST(DecimalTest, ValueIsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number. "1e" therefore gives 1,
  // as an exponent needs digits, and text without a leading number gives 0.
  for (const Case& c : {Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0}, Case{"  3.5x", 3.5},
                        Case{"1e", 1}, Case{"-2.5", -2.5}, Case{"+4", 4}, Case{"2e1", 20},
                        Case{"1e-999", 0}, Case{"1e999", kInf}, Case{"-1e999", -kInf}}) {
    EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(DecimalTest, OutOfRangeGoesByTheValueNotByTheExponentsSign) {
  const std::string zeros(400, '0');
  struct Case {
    std::string text;
    double value;
  };
  // The first text is 1 followed by 400 zeros, times 1e-10, so 1e390: too large for a double
  // although its exponent is negative. The third is 1e-401 times 1e10, so 1e-391, which is too
  // small and gives 0 although its exponent is positive.
  for (const Case& c :
       {Case{"1" + zeros + "e-10", kInf}, Case{"-1" + zeros + "e-10", -kInf},
        Case{"0." + zeros + "1e+10", 0}, Case{"1e-391", 0}, Case{"-1e-391", 0},
        Case{"0.0001e-400", 0}, Case{"0.001e312", kInf}, Case{"1e99999999999999999999999", kInf},
        Case{"1e-99999999999999999999999", 0}}) {
    EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(DecimalTest, RoundingGoesHalfToEvenAndSaturates) {
  struct Case {
    double value;
    std::int32_t rounded;
  };
  // 2147483647.4 rounds to the largest value itself, while -2147483648.6 would round to one below
  // the smallest and is held there. NaN has no nearest integer and gives 0.
  for (const Case& c :
       {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{2.4, 2},
        Case{2.6, 3}, Case{2147483647.4, kMax}, Case{1e10, kMax}, Case{kInf, kMax},
        Case{-2147483648.6, kMin}, Case{-1e10, kMin}, Case{-kInf, kMin}, Case{std::nan(""), 0}}) {
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  }
  EXPECT_EQ(DecimalToInt32(" 3.5 "), 4);
  EXPECT_EQ(DecimalToInt32("99999999999"), kMax);
}

}  // namespace
}  // namespace parleon
