#pragma once

#include <cstdint>
#include <string_view>

// Reading of numbers in ordinary decimal notation, with "." as the decimal point whatever the
// locale: an optional sign, digits with at most one decimal point, an optional exponent.
namespace parleon {

// True when the text, leaving aside blanks before and after it, is one such number.
bool IsNumeric(std::string_view text);

// The value of the number at the start of the text (after leading blanks); 0 when it begins
// with none. Too large a magnitude gives an infinity of its sign, too small a one 0.
double DecimalValue(std::string_view text);

// The nearest 32-bit integer, a half going to the even neighbour; values beyond the range give
// its nearest bound, and NaN gives 0.
std::int32_t RoundHalfEven(double value);

// RoundHalfEven(DecimalValue(text)).
std::int32_t DecimalToInt32(std::string_view text);

}  // namespace parleon
