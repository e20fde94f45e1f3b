#include "platform/x11/keymap_view.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>
#include <optional>

#include "platform/x11/key_levels.h"
#include "platform/x11/keysyms.h"
#include "text/key_syntax.h"

namespace parleon::x11 {
namespace {

// The first keycode the X protocol can carry.
constexpr int kFirstKeycode = 8;

// Where the key's symbols lie in the keymap (none when the keymap holds no symbols at all);
// nullopt when they would not fit in it.
std::optional<std::span<const KeySym>> StoredSymbols(const XkbDescRec& keymap, int keycode) {
  const XkbClientMapRec* map = keymap.map;
  if (map == nullptr || map->key_sym_map == nullptr || map->syms == nullptr) {
    return std::span<const KeySym>{};
  }
  const XkbSymMapRec& key = map->key_sym_map[keycode];
  const int groups = XkbNumGroups(key.group_info);
  const int count = key.width * groups;
  if (groups > XkbNumKbdGroups || key.offset + count > map->num_syms) return std::nullopt;
  return std::span(map->syms + key.offset, static_cast<std::size_t>(count));
}

// The key's groups: 0 for a key without symbols or whose symbols do not fit.
int GroupsOf(const XkbDescRec& keymap, int keycode) {
  const auto symbols = StoredSymbols(keymap, keycode);
  if (!symbols || symbols->empty()) return 0;
  return XkbNumGroups(keymap.map->key_sym_map[keycode].group_info);
}

// The type of the key in `group`; null when the keymap lacks it.
const XkbKeyTypeRec* TypeOf(const XkbDescRec& keymap, int keycode, int group) {
  const XkbClientMapRec& map = *keymap.map;
  const int index = map.key_sym_map[keycode].kt_index[group];
  return map.types != nullptr && index < map.num_types ? &map.types[index] : nullptr;
}

// The group a key uses while `group` is the keyboard's, after the key's rule for groups it
// lacks.
int EffectiveGroup(const XkbDescRec& keymap, int keycode, int group) {
  const int groups = GroupsOf(keymap, keycode);
  if (group < groups) return group;
  const unsigned char info = keymap.map->key_sym_map[keycode].group_info;
  switch (XkbOutOfRangeGroupAction(info)) {
    case XkbRedirectIntoRange: {
      const int target = XkbOutOfRangeGroupNumber(info);
      return target < groups ? target : 0;
    }
    case XkbClampIntoRange:
      return groups - 1;
    default:
      return group % groups;
  }
}

KeyType ModelOf(const XkbKeyTypeRec& type) {
  KeyType model{type.mods.mask, {}};
  for (int i = 0; type.map != nullptr && i < type.map_count; ++i) {
    const XkbKTMapEntryRec& entry = type.map[i];
    if (entry.active) model.entries.push_back({entry.mods.mask, entry.level});
  }
  return model;
}

bool SetsLevelModifier(KeySym keysym) {
  return keysym == XK_Shift_L || keysym == XK_Shift_R || keysym == XK_ISO_Level3_Shift ||
         keysym == XK_ISO_Level5_Shift;
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// The character a keysym types (kEnterPress for Return); 0 for none or one this program never
// types through it.
char32_t CharacterOf(KeySym keysym) {
  if (keysym == XK_Return) return kEnterPress;
  if (keysym == XK_Tab) return U'\t';
  if (IsKeypadKey(keysym)) return 0;
  const char32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
  return IsControl(character) ? 0 : character;
}

// The keycodes of the keymap that the X protocol can carry (none when its range is empty).
std::vector<int> Keycodes(const XkbDescRec& keymap) {
  std::vector<int> keycodes;
  for (int keycode = std::max<int>(keymap.min_key_code, kFirstKeycode);
       keycode <= keymap.max_key_code; ++keycode) {
    keycodes.push_back(keycode);
  }
  return keycodes;
}

// Calls visit(keycode, level, keysym, type) for every symbol of every key, in the group that the
// key uses. Keys whose type the keymap lacks are left out.
template <typename Visit>
void ForEachSymbol(const XkbDescRec& keymap, int group, Visit visit) {
  for (int keycode : Keycodes(keymap)) {
    if (GroupsOf(keymap, keycode) == 0) continue;
    const int key_group = EffectiveGroup(keymap, keycode, group);
    const XkbKeyTypeRec* type = TypeOf(keymap, keycode, key_group);
    if (type == nullptr) continue;
    const int levels = std::min<int>(type->num_levels, XkbKeyGroupsWidth(&keymap, keycode));
    for (int level = 0; level < levels; ++level) {
      const KeySym keysym = XkbKeySymEntry(&keymap, keycode, level, key_group);
      if (keysym != NoSymbol) visit(keycode, level, keysym, *type);
    }
  }
}

// A key that types a character, and whether its keysym is the one that names the character.
struct Candidate {
  Stroke stroke;
  bool canonical;
};

// A key of the main block first, then fewer modifiers; then the keysym that names the character
// over another that types it.
bool IsEasier(const Candidate& candidate, const Candidate& other) {
  const bool main_block = candidate.stroke.keycode < kFirstExtraKeycode;
  const bool other_main_block = other.stroke.keycode < kFirstExtraKeycode;
  if (main_block != other_main_block) return main_block;
  const int mods = std::popcount(candidate.stroke.mods);
  const int other_mods = std::popcount(other.stroke.mods);
  if (mods != other_mods) return mods < other_mods;
  return candidate.canonical && !other.canonical;
}

}  // namespace

bool CanCarrySpareKeys(const XkbDescRec& keymap) {
  const XkbClientMapRec* map = keymap.map;
  return map != nullptr && map->key_sym_map != nullptr && map->types != nullptr &&
         map->num_types > XkbTwoLevelIndex;
}

unsigned char ModifiersOf(const XkbDescRec& keymap, int keycode) {
  const XkbClientMapRec* map = keymap.map;
  return map != nullptr && map->modmap != nullptr ? map->modmap[keycode] : 0;
}

std::span<const KeySym> SymbolsOf(const XkbDescRec& keymap, int keycode) {
  return StoredSymbols(keymap, keycode).value_or(std::span<const KeySym>{});
}

KeymapView ViewKeymap(const XkbDescRec& keymap, int group, std::uint32_t active) {
  KeymapView view;
  std::uint32_t pressable = 0;
  ForEachSymbol(keymap, group, [&](int keycode, int level, KeySym keysym, const XkbKeyTypeRec&) {
    const unsigned char mods = ModifiersOf(keymap, keycode);
    if (level != 0 || !SetsLevelModifier(keysym) || std::popcount(mods) != 1) return;
    const int bit = std::countr_zero(mods);
    if (view.modifier_keys[bit] != 0) return;
    view.modifier_keys[bit] = keycode;
    pressable |= mods;
  });
  std::unordered_map<char32_t, Candidate> best;
  ForEachSymbol(
      keymap, group, [&](int keycode, int level, KeySym keysym, const XkbKeyTypeRec& type) {
        const char32_t character = CharacterOf(keysym);
        if (character == 0) return;
        const auto mods = ModsForLevel(ModelOf(type), level, pressable, active);
        if (!mods) return;
        const Candidate candidate{{keycode, *mods}, keysym == KeysymForCharacter(character)};
        const auto [found, inserted] = best.try_emplace(character, candidate);
        if (!inserted && IsEasier(candidate, found->second)) found->second = candidate;
      });
  for (const auto& [character, candidate] : best) view.keys.emplace(character, candidate.stroke);
  for (int keycode : Keycodes(keymap)) {
    const auto symbols = StoredSymbols(keymap, keycode);
    if (symbols &&
        std::ranges::all_of(*symbols, [](KeySym keysym) { return keysym == NoSymbol; })) {
      view.spare_keycodes.push_back(keycode);
    }
  }
  view.spare_level_mods = {0};
  if (CanCarrySpareKeys(keymap)) {
    const KeyType two_level = ModelOf(keymap.map->types[XkbTwoLevelIndex]);
    const auto first = ModsForLevel(two_level, 0, pressable, active);
    const auto second = ModsForLevel(two_level, 1, pressable, active);
    if (first && second) view.spare_level_mods = {*first, *second};
  }
  return view;
}

std::vector<int> KeycodesOf(const XkbDescRec& keymap, KeySym keysym) {
  std::vector<int> keycodes;
  for (int keycode : Keycodes(keymap)) {
    const auto symbols = SymbolsOf(keymap, keycode);
    if (std::ranges::find(symbols, keysym) != symbols.end()) keycodes.push_back(keycode);
  }
  return keycodes;
}

}  // namespace parleon::x11
