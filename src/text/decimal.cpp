#include "text/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace parleon {
namespace {

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsSpaceOrTab(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsSpaceOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// Length of the longest prefix of text that is a number in decimal notation; 0 when none.
std::size_t NumberPrefixLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t mantissa_end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits > 0) return i;
  }
  return mantissa_end;
}

// The power of ten of the number's leading digit, plus one: positive for 1 and above, 0 or less
// below it. Reads an unsigned number in decimal notation whose digits are not all zero; the sum
// saturates, so no exponent text can overflow it.
long long DecimalMagnitude(std::string_view number) {
  constexpr long long kLimit = 1'000'000'000'000;
  long long magnitude = 0;
  bool leading = true;  // still in the zeros before the first other digit
  std::size_t i = 0;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    leading = leading && number[i] == '0';
    if (!leading) ++magnitude;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]) && leading; ++i) {
      leading = number[i] == '0';
      if (leading) --magnitude;
    }
    while (i < number.size() && IsDigit(number[i])) ++i;
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    long long exponent = 0;
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kLimit);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

}  // namespace

bool IsNumeric(std::string_view text) {
  text = TrimRight(TrimLeft(text));
  return !text.empty() && NumberPrefixLength(text) == text.size();
}

double DecimalValue(std::string_view text) {
  text = TrimLeft(text);
  text = text.substr(0, NumberPrefixLength(text));
  if (text.empty()) return 0.0;
  const bool negative = text.front() == '-';
  if (text.front() == '+' || negative) text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = DecimalMagnitude(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds in the default mode: to nearest, ties to even.
  const double rounded = std::nearbyint(value);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t DecimalToInt32(std::string_view text) { return RoundHalfEven(DecimalValue(text)); }

}  // namespace parleon
