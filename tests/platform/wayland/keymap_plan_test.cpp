#include "platform/wayland/keymap_plan.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

using Keys = std::vector<std::uint32_t>;

constexpr std::uint32_t K0 = 2;  // the keys of a keymap's first characters: 1, 2, 3 ...
constexpr std::uint32_t K1 = 3;
constexpr std::uint32_t K2 = 4;
constexpr std::uint32_t K3 = 5;

TEST(PlanKeymapsTest, EachCharacterHasOneKeyAndReturnItsOwn) {
  const struct {
    std::string text;
    std::vector<char32_t> characters;
    Keys keys;
  } cases[] = {
      {"abba{ENTER}", {U'a', U'b'}, {K0, K1, K1, K0, kReturnKey}},
      {"é 😀{ENTER}x{ENTER}", {U'é', U' ', U'😀', U'x'}, {K0, K1, K2, kReturnKey, K3, kReturnKey}},
      // Never a keymap of Return alone.
      {"{ENTER}", {U' '}, {kReturnKey}},
      {"{ENTER}{ENTER}", {U' '}, {kReturnKey, kReturnKey}},
  };
  for (const auto& c : cases) {
    const std::vector<KeymapStretch> stretches = PlanKeymaps(ReadKeySyntax(c.text));
    ASSERT_EQ(stretches.size(), 1u) << c.text;
    EXPECT_EQ(stretches[0].characters, c.characters) << c.text;
    EXPECT_EQ(stretches[0].keys, c.keys) << c.text;
  }
  EXPECT_TRUE(PlanKeymaps(ReadKeySyntax("")).empty());
}

TEST(PlanKeymapsTest, MoreDistinctCharactersThanAKeymapHoldsTakeSeveralKeymaps) {
  const std::vector<KeymapStretch> stretches = PlanKeymaps(ReadKeySyntax("abcdab{ENTER}c"), 3);
  ASSERT_EQ(stretches.size(), 3u);
  EXPECT_EQ(stretches[0].characters, (std::vector<char32_t>{U'a', U'b', U'c'}));
  EXPECT_EQ(stretches[0].keys, (Keys{K0, K1, K2}));
  EXPECT_EQ(stretches[1].characters, (std::vector<char32_t>{U'd', U'a', U'b'}));
  EXPECT_EQ(stretches[1].keys, (Keys{K0, K1, K2, kReturnKey}));
  EXPECT_EQ(stretches[2].characters, (std::vector<char32_t>{U'c'}));
  EXPECT_EQ(stretches[2].keys, (Keys{K0}));

  std::u32string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 2 * kKeysPerKeymap + 1; ++c) many += c;
  const auto full = PlanKeymaps(std::vector<char32_t>(many.begin(), many.end()));
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[0].characters.size(), kKeysPerKeymap);
  EXPECT_EQ(full[2].characters, (std::vector<char32_t>{many.back()}));
}

TEST(PlanKeymapsTest, TheFirstStretchStartsFromTheLoadedKeymap) {
  const std::vector<char32_t> ab = {U'a', U'b'};
  const struct {
    const char* text;
    std::vector<std::vector<char32_t>> characters;  // of each stretch
  } cases[] = {
      {"ba{ENTER}", {ab}},                   // all on it: typed on it
      {"{ENTER}", {ab}},                     // Enter is on every keymap
      {"c", {{U'a', U'b', U'c'}}},           // room for more: it grows
      {"dc", {{U'a', U'b', U'd'}, {U'c'}}},  // full: the next one starts afresh
  };
  for (const auto& c : cases) {
    std::vector<std::vector<char32_t>> characters;
    for (const KeymapStretch& stretch : PlanKeymaps(ReadKeySyntax(c.text), 3, ab)) {
      characters.push_back(stretch.characters);
    }
    EXPECT_EQ(characters, c.characters) << c.text;
  }
  const std::vector<KeymapStretch> full = PlanKeymaps(ReadKeySyntax("ca"), 2, ab);
  ASSERT_EQ(full.size(), 1u);  // no room for "c": the loaded keymap is left out
  EXPECT_EQ(full[0].characters, (std::vector<char32_t>{U'c', U'a'}));
  EXPECT_EQ(full[0].keys, (Keys{K0, K1}));
  EXPECT_TRUE(PlanKeymaps(ReadKeySyntax(""), 3, ab).empty());
}

// Keys whose code a client may act on, whatever character the keymap gives them: Escape,
// Backspace, Tab, Return, the modifiers, Caps Lock, the function keys, the keypad, navigation,
// and every code from the media keys up.
bool ActsAsAKey(std::uint32_t key) {
  const std::set<std::uint32_t> named = {1, 14, 15, 28, 29, 42, 54, 56, 58, 97, 100, 125, 126};
  const bool function_or_keypad = key >= 59 && key <= 85;  // F1-F10, locks, keypad
  const bool past_the_main_block = key >= 87 && key != 89 && key != 124;
  return named.contains(key) || function_or_keypad || past_the_main_block;
}

TEST(KeyForCharacterTest, EveryIndexHasItsOwnOrdinaryKey) {
  std::set<std::uint32_t> keys;
  for (std::size_t index = 0; index < kKeysPerKeymap; ++index) {
    const std::uint32_t key = KeyForCharacter(index);
    EXPECT_FALSE(ActsAsAKey(key)) << key;
    EXPECT_NE(key, kReturnKey);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), kKeysPerKeymap);
}

TEST(KeysymNameTest, NamesTheCodePoint) {
  EXPECT_EQ(KeysymName(U'a'), "U0061");
  EXPECT_EQ(KeysymName(U'é'), "U00E9");
  EXPECT_EQ(KeysymName(U'\u0301'), "U0301");  // combining acute accent
  EXPECT_EQ(KeysymName(U'😀'), "U1F600");
  EXPECT_EQ(KeysymName(U'\U0010FFFD'), "U10FFFD");
  EXPECT_EQ(KeysymName(U'\t'), "Tab");
}

// The keymap as a compositor and its clients compile it: each key gives its character, for a
// full keymap and for one of two characters on keys below Return's.
TEST(KeymapTextTest, CompilesToTheCharactersOnTheirKeysAndReturnOnItsOwn) {
  std::vector<char32_t> full = {U'a', U'Z', U' ', U'é', U'€', U'\u0301', U'😀', U'\t'};
  for (char32_t c = 0x4E00; full.size() < kKeysPerKeymap; ++c) full.push_back(c);
  const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
  for (const auto& [characters, target] :
       {std::pair{full, KeymapTarget::kWayland}, std::pair{full, KeymapTarget::kX11},
        std::pair{std::vector<char32_t>{U'x', U'y'}, KeymapTarget::kWayland}}) {
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_string(context.get(), KeymapText(characters, target).c_str(),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    ASSERT_NE(keymap, nullptr);
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                                       xkb_state_unref);
    EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), kReturnKey + 8), XKB_KEY_Return);
    // GTK 3 looks a key up only below the keymap's highest keycode.
    EXPECT_GT(xkb_keymap_max_keycode(keymap.get()), kReturnKey + 8);
    for (std::size_t index = 0; index < characters.size(); ++index) {
      EXPECT_EQ(xkb_state_key_get_utf32(state.get(), KeyForCharacter(index) + 8),
                static_cast<std::uint32_t>(characters[index]))
          << index;
    }
  }
}

}  // namespace
}  // namespace parleon::wayland
