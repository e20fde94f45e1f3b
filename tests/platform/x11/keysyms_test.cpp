/*
 * Checks the keysym computed for a character, on both sides of the border between Latin-1 and the
 * rest of Unicode.
 */
#include "platform/x11/keysyms.h"

#include <gtest/gtest.h>

#include "text/key_syntax.h"

namespace parleon::x11 {
namespace {

TEST(KeysymsTest, KeysymsNameLatin1DirectlyAndOtherCharactersByUnicode) {
  struct Case {
    char32_t character;
    std::uint32_t keysym;
  };
  // U+00FF is still its own keysym; from U+0100 on 0x1000000 is added, giving 0x1000100. Enter and
  // Tab have function keysyms.
  for (const Case& c :
       {Case{U'a', 0x61}, Case{U'~', 0x7E}, Case{U'\u00A0', 0xA0}, Case{U'é', 0xE9},
        Case{U'ÿ', 0xFF}, Case{U'€', 0x10020AC}, Case{U'Ā', 0x1000100}, Case{U'漢', 0x1006F22},
        Case{U'\U0001F600', 0x101F600}, Case{kEnterPress, 0xFF0D}, Case{U'\t', 0xFF09}}) {
    EXPECT_EQ(KeysymForCharacter(c.character), c.keysym)
        << std::hex << static_cast<std::uint32_t>(c.character);
  }
}

}  // namespace
}  // namespace parleon::x11
