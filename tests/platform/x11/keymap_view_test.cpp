/*
 * Hand-built keyboard descriptions go through ViewKeymap, and the tests check the view it returns:
 * which characters can be typed, with which keycode and modifiers, and which keycodes are free.
 * One test uses an intact keymap, the other damages a fresh one per case through desc() before
 * viewing it. The XkbDescRec points into the HandKeymap that made it, so that object has to stay
 * alive and in place while the description is in use.
 */
#include "platform/x11/keymap_view.h"

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "text/key_syntax.h"

// Xlib's None and Bool would rename identifiers of GoogleTest's.
#undef None
#undef Bool
#include <gtest/gtest.h>

namespace parleon::x11 {
namespace {

constexpr std::uint32_t kShift = ShiftMask;
constexpr int kShiftKey = 50;
constexpr int kLetterKey = 38;
constexpr int kNineKey = 18;
constexpr int kReturnKey = 36;
constexpr int kKeypadParenKey = 187;
// HandKeymap puts no symbols here, so on an intact keymap it has to come out as spare.
constexpr int kSpareKey = 93;

// A keymap as a server sends it, built by hand so that any part of it can be taken away: the
// four canonical types, a US-like handful of keys, and no symbols on the other keycodes.
class HandKeymap {
 public:
  HandKeymap() {
    Key(kShiftKey, XkbOneLevelIndex, {XK_Shift_L});
    // Ties the Shift bit to a key that can be pressed. Without it no key is known to hold Shift,
    // and the characters that need Shift drop out of the view.
    modmap_[kShiftKey] = ShiftMask;
    Key(kLetterKey, XkbAlphabeticIndex, {XK_a, XK_A});
    Key(kNineKey, XkbTwoLevelIndex, {XK_9, XK_parenleft});
    Key(kReturnKey, XkbOneLevelIndex, {XK_Return});
    // Gives the parenthesis a second place, one that needs no modifier.
    Key(kKeypadParenKey, XkbOneLevelIndex, {XK_parenleft});
    // Filled in after the last Key call, because each insertion can move the storage of syms_ and
    // changes its size. By now the pool holds 8 symbols: NoSymbol, then 1 + 2 + 2 + 1 + 1.
    map_ = {.size_types = 4,
            .num_types = 4,
            .types = types_.data(),
            .size_syms = static_cast<unsigned short>(syms_.size()),
            .num_syms = static_cast<unsigned short>(syms_.size()),
            .syms = syms_.data(),
            .key_sym_map = key_sym_map_.data(),
            .modmap = modmap_.data()};
    desc_.min_key_code = 8;
    desc_.max_key_code = 255;
    desc_.map = &map_;
  }
  XkbDescRec& desc() { return desc_; }

 private:
  // Appends the symbols to the pool that all keys share. The offset is the pool's size before the
  // insertion, so it has to be read first: kLetterKey comes after NoSymbol and XK_Shift_L and gets
  // offset 2, width 2.
  void Key(int keycode, int type, std::vector<KeySym> symbols) {
    XkbSymMapRec& key = key_sym_map_[keycode];
    key.kt_index[0] = static_cast<unsigned char>(type);
    key.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
    key.width = static_cast<unsigned char>(symbols.size());
    key.offset = static_cast<unsigned short>(syms_.size());
    syms_.insert(syms_.end(), symbols.begin(), symbols.end());
  }

  // Levels count from 0, so the 1 means the second symbol of a key. The entries stand before
  // types_ because members are initialized in order and alphabetic_entries_ copies them. A copied
  // HandKeymap would still point into the one it was copied from.
  XkbKTMapEntryRec shift_entry_{True, 1, {ShiftMask, ShiftMask, 0}};
  XkbKTMapEntryRec lock_entry_{True, 1, {LockMask, LockMask, 0}};
  XkbKTMapEntryRec alphabetic_entries_[2] = {shift_entry_, lock_entry_};
  // The order is fixed by the canonical Xkb indexes that kt_index holds: one level, two levels,
  // alphabetic, keypad. None of the keys above uses the fourth.
  std::vector<XkbKeyTypeRec> types_{
      {{0, 0, 0}, 1, 0, nullptr, nullptr, 0, nullptr},
      {{ShiftMask, ShiftMask, 0}, 2, 1, &shift_entry_, nullptr, 0, nullptr},
      {{ShiftMask | LockMask, ShiftMask | LockMask, 0},
       2,
       2,
       alphabetic_entries_,
       nullptr,
       0,
       nullptr},
      {{ShiftMask, ShiftMask, 0}, 2, 1, &shift_entry_, nullptr, 0, nullptr}};
  std::vector<KeySym> syms_{NoSymbol};
  // One entry for each possible keycode, so a keycode is the index itself. Keycodes never given to
  // Key stay zeroed, which means no groups and no symbols.
  std::vector<XkbSymMapRec> key_sym_map_ = std::vector<XkbSymMapRec>(256);
  std::vector<unsigned char> modmap_ = std::vector<unsigned char>(256);
  XkbClientMapRec map_{};
  XkbDescRec desc_{};
};

bool IsSpare(const KeymapView& view, int keycode) {
  return std::ranges::find(view.spare_keycodes, keycode) != view.spare_keycodes.end();
}

TEST(KeymapViewTest, ChoosesTheEasiestKeyOfTheMainBlock) {
  HandKeymap keymap;
  const KeymapView view = ViewKeymap(keymap.desc(), 0, 0);
  // Indexed by modifier bit number: ShiftMask is bit 0.
  EXPECT_EQ(view.modifier_keys[0], kShiftKey);
  EXPECT_EQ(view.keys.at(U'a').mods, 0u);
  EXPECT_EQ(view.keys.at(U'A').keycode, kLetterKey);
  EXPECT_EQ(view.keys.at(U'A').mods, kShift);
  // Shift+9 over the keypad's unshifted parenthesis, a key some clients never read.
  EXPECT_EQ(view.keys.at(U'(').keycode, kNineKey);
  EXPECT_EQ(view.keys.at(U'(').mods, kShift);
  EXPECT_TRUE(IsSpare(view, kSpareKey));
  EXPECT_FALSE(IsSpare(view, kLetterKey));
  // What to hold for each level of a spare key: nothing for level 0, Shift for level 1.
  EXPECT_EQ(view.spare_level_mods, (std::vector<std::uint32_t>{0, kShift}));
}

// Damage that leaves the keymap claiming the keycodes first to last.
std::function<void(XkbDescRec&)> KeycodeRange(KeyCode first, KeyCode last) {
  return [=](XkbDescRec& k) {
    k.min_key_code = first;
    k.max_key_code = last;
  };
}

// Whatever part of the keymap is missing or out of shape, the view holds what can still be
// typed and reads nothing outside the keymap (the sanitizer build checks the reads).
TEST(KeymapViewTest, AKeymapWithPartsMissingGivesWhatCanStillBeTyped) {
  struct Case {
    std::string what;
    std::function<void(XkbDescRec&)> damage;
    std::vector<char32_t> typed;      // characters still on keys
    std::vector<char32_t> not_typed;  // characters no longer on keys
    std::vector<int> spare;
    // A key may be neither typable nor spare: without key types kLetterKey types nothing, yet it
    // still has symbols, so it must not be handed out as free.
    std::vector<int> not_spare;
    // Falls to 1 when Shift can no longer be used to reach a second level.
    std::size_t spare_levels;
  };
  const auto all_on_keys = {U'a', U'A', U'9', U'(', kEnterPress};
  // Some cases depend on the layout of HandKeymap. Two types leave indexes 0 and 1, so the
  // alphabetic letter key goes while 9 and Return stay. Three symbols end at index 2, where XK_a
  // lies, but the key needs indexes 2 and 3 and is dropped whole. A group_info of 0x0F claims 15
  // groups where Xkb allows 4.
  for (const Case& c : {
           // Without a Shift key A is lost, but the parenthesis stays, since the keypad key types
           // it unshifted.
           Case{"no modifier map",
                [](XkbDescRec& k) { k.map->modmap = nullptr; },
                {U'a', U'9', U'(', kEnterPress},
                {U'A'},
                {kSpareKey},
                {kLetterKey},
                1},
           Case{"no key types",
                [](XkbDescRec& k) { k.map->types = nullptr; },
                {},
                all_on_keys,
                {kSpareKey},
                {kLetterKey},
                1},
           Case{"fewer types than the keys use",
                [](XkbDescRec& k) { k.map->num_types = 2; },
                {U'9', kEnterPress},
                {U'a'},
                {kSpareKey},
                {kLetterKey},
                2},
           Case{"no symbols",
                [](XkbDescRec& k) { k.map->syms = nullptr; },
                {},
                all_on_keys,
                {kSpareKey, kLetterKey},
                {},
                1},
           Case{"no key map",
                [](XkbDescRec& k) { k.map->key_sym_map = nullptr; },
                {},
                all_on_keys,
                {kSpareKey, kLetterKey},
                {},
                1},
           Case{"no client map at all",
                [](XkbDescRec& k) { k.map = nullptr; },
                {},
                all_on_keys,
                {kSpareKey, kLetterKey},
                {},
                1},
           Case{"symbols past the end",
                [](XkbDescRec& k) { k.map->num_syms = 3; },
                {},
                {U'a', U'9', kEnterPress},
                {kSpareKey},
                {kLetterKey, kNineKey},
                2},
           Case{"a key narrower than its type",
                [](XkbDescRec& k) { k.map->key_sym_map[kLetterKey].width = 1; },
                {U'a'},
                {U'A'},
                {kSpareKey},
                {kLetterKey},
                2},
           Case{"more groups than a keyboard has",
                [](XkbDescRec& k) { k.map->key_sym_map[kLetterKey].group_info = 0x0F; },
                {U'9'},
                {U'a'},
                {kSpareKey},
                {kLetterKey},
                2},
           Case{"an empty range", KeycodeRange(0, 0), {}, all_on_keys, {}, {kSpareKey}, 1},
           Case{"a range that ends before it starts",
                KeycodeRange(200, 100),
                {},
                all_on_keys,
                {},
                {kSpareKey},
                1},
           Case{"a range from below the first keycode the protocol carries",
                KeycodeRange(0, 60),
                all_on_keys,
                {},
                {9},
                {0, 7, kSpareKey},
                2},
       }) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that damage never adds up.
    HandKeymap keymap;
    c.damage(keymap.desc());
    const KeymapView view = ViewKeymap(keymap.desc(), 0, 0);
    for (char32_t character : c.typed) EXPECT_TRUE(view.keys.contains(character));
    for (char32_t character : c.not_typed) EXPECT_FALSE(view.keys.contains(character));
    for (int keycode : c.spare) EXPECT_TRUE(IsSpare(view, keycode)) << keycode;
    for (int keycode : c.not_spare) EXPECT_FALSE(IsSpare(view, keycode)) << keycode;
    EXPECT_EQ(view.spare_level_mods.size(), c.spare_levels);
  }
}

}  // namespace
}  // namespace parleon::x11
