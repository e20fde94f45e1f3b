/*
 * Checks how a message's text becomes the characters to type, where {ENTER} is the one token with
 * a meaning and other braces and signs are typed as they are. Control characters come from a
 * shared table of cases.
 */
#include "text/key_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/control_character_cases.h"

namespace parleon {
namespace {

using Chars = std::vector<char32_t>;

TEST(KeySyntaxTest, OnlyTheExactEnterTokenPressesEnter) {
  struct Case {
    std::string keys;
    Chars typed;
  };
  const char32_t kEnter = kEnterPress;
  // In "{{ENTER}}" the first brace starts no token and is typed, the token after it matches, and
  // the last brace is left over and typed too.
  for (const Case& c : {
           Case{"{ENTER}", {kEnter}},
           Case{"hi{ENTER}", {U'h', U'i', kEnter}},
           Case{"a{ENTER}{ENTER}b", {U'a', kEnter, kEnter, U'b'}},
           Case{"{{ENTER}}", {U'{', kEnter, U'}'}},
           Case{"{enter}", {U'{', U'e', U'n', U't', U'e', U'r', U'}'}},
           Case{"{ENTER", {U'{', U'E', U'N', U'T', U'E', U'R'}},
           Case{"%{F4}", {U'%', U'{', U'F', U'4', U'}'}},
           Case{"+^~()", {U'+', U'^', U'~', U'(', U')'}},
           Case{"\xC3{ENTER}", {kEnter}},  // a cut-short sequence before the token
           Case{"", {}},
       }) {
    EXPECT_EQ(ReadKeySyntax(c.keys), c.typed) << c.keys;
  }
}

TEST(KeySyntaxTest, TypesTabAndLeavesOtherControlCharactersOut) {
  for (const control_cases::Case& c : control_cases::kCases) {
    EXPECT_EQ(ReadKeySyntax(c.keys), Chars(c.typed.begin(), c.typed.end())) << c.keys;
  }
}

}  // namespace
}  // namespace parleon
