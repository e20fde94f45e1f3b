#pragma once

#include <string>
#include <string_view>

// Control characters in a message and what every key sender types of them: Tab, nothing else.
namespace parleon::control_cases {

using namespace std::string_view_literals;

struct Case {
  std::string_view keys;
  std::u32string typed;
};

inline const Case kCases[] = {
    {"a\rb\nc\r\n"sv, U"abc"},              // line breaks
    {"x\x1B\x08\x7F\x01"sv, U"x"},          // Escape, Backspace, DEL, U+0001
    {"\0y\x1F"sv, U"y"},                    // the ends of C0
    {"\xC2\x80\xC2\x85\xC2\x9F!"sv, U"!"},  // C1
    {"a\tb"sv, U"a\tb"},                    // Tab is typed
    {"\xC2\xA0~ "sv, U"\u00A0~ "},          // printable neighbours stay
};

}  // namespace parleon::control_cases
