#include "platform/wayland/keymap_plan.h"

#include <algorithm>
#include <cstdio>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

// XKB keycodes are evdev key codes plus 8.
constexpr std::uint32_t kXkbOffset = 8;

std::string KeyName(std::uint32_t key) { return "<K" + std::to_string(key) + ">"; }

}  // namespace

std::vector<KeymapStretch> PlanKeymaps(std::span<const char32_t> keys, std::size_t keys_per_keymap,
                                       std::span<const char32_t> loaded) {
  std::vector<KeymapStretch> stretches;
  if (!keys.empty() && !loaded.empty()) stretches.push_back({{loaded.begin(), loaded.end()}, {}});
  for (char32_t key : keys) {
    if (stretches.empty()) stretches.emplace_back();
    if (key == kEnterPress) {
      stretches.back().keys.push_back(kReturnKey);
      continue;
    }
    std::vector<char32_t>* characters = &stretches.back().characters;
    auto found = std::ranges::find(*characters, key);
    if (found == characters->end() && characters->size() == keys_per_keymap) {
      characters = &stretches.emplace_back().characters;
      found = characters->end();
    }
    if (found == characters->end()) {
      characters->push_back(key);
      found = characters->end() - 1;
    }
    stretches.back().keys.push_back(
        KeyForCharacter(static_cast<std::size_t>(found - characters->begin())));
  }
  if (!stretches.empty() && stretches.back().characters.empty()) {
    stretches.back().characters.push_back(U' ');
  }
  // The loaded keymap had no room for the first key.
  if (!stretches.empty() && stretches.front().keys.empty()) stretches.erase(stretches.begin());
  return stretches;
}

std::uint32_t KeyForCharacter(std::size_t index) { return kCharacterKeys[index]; }

std::string KeysymName(char32_t character) {
  if (character == U'\t') return "Tab";
  char name[16];
  std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(character));
  return name;
}

std::string KeymapText(std::span<const char32_t> characters, KeymapTarget target) {
  // Every character key is declared, used or not: GTK 3 looks a key up only below the keymap's
  // highest keycode, so Enter must never be the highest.
  std::string keycodes =
      "  " + KeyName(kReturnKey) + " = " + std::to_string(kReturnKey + kXkbOffset) + ";\n";
  for (const std::uint32_t key : kCharacterKeys) {
    keycodes += "  " + KeyName(key) + " = " + std::to_string(key + kXkbOffset) + ";\n";
  }
  std::string symbols = "  key " + KeyName(kReturnKey) + " { [ Return ] };\n";
  for (std::size_t index = 0; index < characters.size(); ++index) {
    symbols += "  key " + KeyName(KeyForCharacter(index)) + " { [ " +
               KeysymName(characters[index]) + " ] };\n";
  }
  const bool complete = target == KeymapTarget::kX11;
  // The basic compatibility map stays in the small one: without it Xwayland keeps a keymap of its
  // own.
  const std::string types_and_compatibility =
      complete ? "xkb_types \"parleon\" { include \"complete\" };\n"
                 "xkb_compatibility \"parleon\" { include \"complete\" };\n"
               : "xkb_types \"parleon\" {\n"
                 "  type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
                 "};\n"
                 "xkb_compatibility \"parleon\" { include \"basic\" };\n";
  return "xkb_keymap {\n"
         "xkb_keycodes \"parleon\" {\n  minimum = 8;\n  maximum = 255;\n" +
         keycodes + "};\n" + types_and_compatibility + "xkb_symbols \"parleon\" {\n" + symbols +
         "};\n};\n";
}

}  // namespace parleon::wayland
