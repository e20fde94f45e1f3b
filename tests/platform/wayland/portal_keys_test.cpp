/*
 * Checks the pure functions that turn parsed keys into portal events. KeysymOf maps a character to
 * its keysym, PortalKeyEvents makes a press and a release of each key, and TypableKeys and
 * MissingCharacters split a text by what a KeysymLayout has. Inputs go through ReadKeySyntax, so
 * {ENTER} counts as a single key.
 */
#include "platform/wayland/portal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

TEST(PortalKeysTest, EachKeyHasItsKeysym) {
  // Latin-1 characters keep their own code and some others have an older keysym of their own. The
  // rest get 0x01000000 plus the code point, so U+6F22 becomes 0x01006f22.
  const struct {
    char32_t key;
    std::uint32_t keysym;
  } cases[] = {
      {U'a', 0x61},
      {U'~', 0x7e},
      {U' ', 0x20},
      {U'\u00a0', 0xa0},
      {U'\u00e9', 0xe9},
      {U'\u00ff', 0xff},
      {kEnterPress, 0xff0d},
      {U'\t', 0xff09},
      {U'\u0100', 0x03c0},  // Amacron
      {U'\u20ac', 0x20ac},  // EuroSign
      {U'\u0416', 0x06f6},  // Cyrillic_ZHE
      {U'\u0223', 0x01000223},
      {U'\u6f22', 0x01006f22},
      {U'\U0001f44d', 0x0101f44d},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeysymOf(c.key), c.keysym) << static_cast<std::uint32_t>(c.key);
  }
}

TEST(PortalKeysTest, EachKeyIsPressedAndReleasedInOrder) {
  // The capital A goes out as its own keysym 0x41, with no separate Shift event.
  const std::vector<KeysymEvent> expected = {{0x41, true},  {0x41, false},  {0x21, true},
                                             {0x21, false}, {0xff0d, true}, {0xff0d, false}};
  EXPECT_EQ(PortalKeyEvents(ReadKeySyntax("A!{ENTER}")), expected);
  EXPECT_TRUE(PortalKeyEvents({}).empty());
}

class LayoutLacking : public KeysymLayout {
 public:
  explicit LayoutLacking(std::u32string lacks) : lacks_(std::move(lacks)) {}
  void Refresh() override {}
  bool Has(std::uint32_t keysym) const override {
    // Compares keysyms rather than characters, since a keysym is what the layout is asked about.
    for (const char32_t key : lacks_) {
      if (KeysymOf(key) == keysym) return false;
    }
    return true;
  }

 private:
  std::u32string lacks_;
};

TEST(PortalKeysTest, TheKeysTheLayoutLacksAreNamedOnceAndLeftOut) {
  // The missing characters come in the order of the text, not of the layout's list, and without
  // repeats: the third case lists the thumbs-up second as lacking, yet it is named first and once.
  // A lacking character that the text does not use is not reported.
  const struct {
    const char* keys;
    std::u32string lacks;
    const char* typable;
    std::u32string missing;
  } cases[] = {
      {"abc{ENTER}", U"", "abc{ENTER}", U""},
      {"\u00e9t\u00e9 \u20ac{ENTER}", U"\u00e9\u20ac", "t {ENTER}", U"\u00e9\u20ac"},
      {"\U0001f44d\u6f22\U0001f44d", U"\u6f22\U0001f44d", "", U"\U0001f44d\u6f22"},
      {"\u00e9", U"\u20ac", "\u00e9", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const LayoutLacking layout(c.lacks);
    EXPECT_EQ(TypableKeys(ReadKeySyntax(c.keys), layout), ReadKeySyntax(c.typable));
    EXPECT_EQ(MissingCharacters(ReadKeySyntax(c.keys), layout), c.missing);
  }
}

}  // namespace
}  // namespace parleon::wayland
