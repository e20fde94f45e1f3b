/*
 * Checks which keysyms LayoutKeysyms finds in keymaps that libxkbcommon compiles from layout
 * names. KeymapOf builds and frees the keymap, and the characters are turned into keysyms by
 * KeysymOf, the same mapping the key sender's tests use. The compiled layouts come from the
 * keyboard data installed on the machine.
 */
#include "platform/wayland/seat_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/wayland/portal_keys.h"

namespace parleon::wayland {
namespace {

// Owns the context and the keymap and frees both. The context's initializer runs before the
// constructor body, which needs it to compile the keymap; a failed compile leaves keymap null, so
// the tests assert on it first.
struct KeymapOf {
  explicit KeymapOf(const char* layout) {
    const xkb_rule_names names = {"evdev", "pc105", layout, "", ""};
    keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  ~KeymapOf() {
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = nullptr;
};

TEST(SeatKeymapTest, ALayoutHasTheCharactersOfItsKeysWithShiftOrAnAltGrItHas) {
  // The cases cover the plain level, Shift, as for the tilde on "us", and AltGr, as for the at
  // sign and the euro on "de". The Russian layout has no Latin a.
  const struct {
    const char* layout;
    char32_t character;
    bool has;
  } cases[] = {
      {"us", U'a', true},       {"us", U'~', true},       {"us", U'"', true},
      {"us", U'\u00e9', false}, {"us", U'\u00a3', false}, {"us", U'\u6f22', false},
      {"us", U'\u20ac', false},  // on a key beyond X11's keycodes only
      {"de", U'\u00fc', true},  {"de", U'\u20ac', true},  {"de", U'@', true},
      {"de", U'\u00e9', false}, {"fr", U'\u00e9', true},  {"ru", U'\u0416', true},
      {"ru", U'a', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    SCOPED_TRACE(static_cast<std::uint32_t>(c.character));
    const KeymapOf keymap(c.layout);
    ASSERT_NE(keymap.keymap, nullptr);
    EXPECT_EQ(LayoutKeysyms(keymap.keymap, 0).contains(KeysymOf(c.character)), c.has);
  }
}

TEST(SeatKeymapTest, TheSecondLayoutOfAKeymapIsReadByItsIndex) {
  // The comma makes one keymap with two layouts: index 0 is the US one and index 1 the Russian
  // one, so the same Cyrillic letter is absent from the first and present in the second.
  const KeymapOf keymap("us,ru");
  ASSERT_NE(keymap.keymap, nullptr);
  EXPECT_FALSE(LayoutKeysyms(keymap.keymap, 0).contains(KeysymOf(U'\u0416')));
  EXPECT_TRUE(LayoutKeysyms(keymap.keymap, 1).contains(KeysymOf(U'\u0416')));
}

}  // namespace
}  // namespace parleon::wayland
