#include "platform/wayland/portal_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

TEST(PortalKeysTest, EachKeyHasItsKeysym) {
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
      {U'\u0100', 0x01000100},
      {U'\u20ac', 0x010020ac},
      {U'\u6f22', 0x01006f22},
      {U'\U0001f44d', 0x0101f44d},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeysymOf(c.key), c.keysym) << static_cast<std::uint32_t>(c.key);
  }
}

TEST(PortalKeysTest, EachKeyIsPressedAndReleasedInOrder) {
  const std::vector<KeysymEvent> expected = {{0x41, true},  {0x41, false},  {0x21, true},
                                             {0x21, false}, {0xff0d, true}, {0xff0d, false}};
  EXPECT_EQ(PortalKeyEvents(ReadKeySyntax("A!{ENTER}")), expected);
  EXPECT_TRUE(PortalKeyEvents({}).empty());
}

}  // namespace
}  // namespace parleon::wayland
