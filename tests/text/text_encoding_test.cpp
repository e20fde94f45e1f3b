/*
 * Checks three functions on raw bytes: the test for valid UTF-8, the decoder that drops what is
 * ill-formed, and the conversion from Windows-1252. The malformed samples of the first two largely
 * agree, because what the validity test refuses is what the decoder has to leave out while keeping
 * its neighbours.
 */
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parleon {
namespace {

using Chars = std::vector<char32_t>;

TEST(TextEncodingTest, IsValidUtf8RejectsMalformedSequences) {
  // The samples include limits: U+D7FF, the last character before the surrogates, and U+10FFFF,
  // the last of all.
  for (const char* valid : {"", "abc", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                            "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xEF\xBB\xBF"}) {
    EXPECT_TRUE(IsValidUtf8(valid)) << testing::PrintToString(std::string(valid));
  }
  // Among these are overlong forms, the surrogate U+D800, U+110000 just past the end, and
  // sequences cut short by the end or by a byte that does not continue them.
  for (const char* invalid :
       {"\x80", "\xC3", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xE2\x82", "\xE2\x28\xA1", "\xFF", "a\xE9"}) {
    EXPECT_FALSE(IsValidUtf8(invalid)) << testing::PrintToString(std::string(invalid));
  }
}

TEST(TextEncodingTest, DecodesWellFormedUtf8AndSkipsEveryIllFormedByte) {
  struct Case {
    std::string bytes;
    Chars characters;
  };
  // Some literals are split in two because a hex escape takes every hex digit that follows:
  // "\x80a" would be one escape, not a byte and the letter a.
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

TEST(TextEncodingTest, Windows1252BytesBecomeTheirCharactersAndUnassignedOnesControls) {
  struct Case {
    std::string bytes, utf8;
  };
  // The zero byte needs an explicit length, since a string made from the bare literal would end
  // before it and be empty.
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80", "\xE2\x82\xAC"},          // the euro sign
      {"\x9F\xFF", "\xC5\xB8\xC3\xBF"},  // Y and y with diaeresis
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // unassigned
      {std::string("\0", 1), std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace parleon
