#include "text/key_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/control_character_cases.h"
#include "text/text_encoding.h"

namespace parleon {
namespace {

using Chars = std::vector<char32_t>;

TEST(KeySyntaxTest, DecodesWellFormedUtf8AndSkipsEveryIllFormedByte) {
  struct Case {
    std::string bytes;
    Chars characters;
  };
  for (const Case& c : {
           Case{"aZ 9", {U'a', U'Z', U' ', U'9'}},
           Case{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {U'é', U'€', U'\U0001F600'}},
           Case{"\xF4\x8F\xBF\xBF", {U'\U0010FFFF'}},
           Case{"\x80"
                "a\xBF",
                {U'a'}},  // lone continuation bytes
           Case{"\xC0\x80"
                "b",
                {U'b'}},              // overlong NUL
           Case{"\xE0\x80\xAF", {}},  // overlong slash
           Case{"\xED\xA0\x80"
                "c",
                {U'c'}},                  // surrogate
           Case{"\xF4\x90\x80\x80", {}},  // past U+10FFFF
           Case{"\xE2\x82"
                "d",
                {U'd'}},                              // cut short by an ASCII byte
           Case{"e\xF0\x9F\x98", {U'e'}},             // cut short by the end
           Case{"\xFF\xFE\xF8\x88\x80\x80\x80", {}},  // bytes that start nothing
       }) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.characters) << c.bytes;
  }
}

TEST(KeySyntaxTest, OnlyTheExactEnterTokenPressesEnter) {
  struct Case {
    std::string keys;
    Chars typed;
  };
  const char32_t kEnter = kEnterPress;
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
