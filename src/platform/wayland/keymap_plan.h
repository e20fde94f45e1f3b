#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a message is typed through a virtual keyboard: the keymaps to upload, each holding the
// characters of a stretch of the message, and the keys pressed with each.
namespace parleon::wayland {

// Return's key, the same in every keymap: a target that caches Enter's keycode (GTK 3 does)
// misses Enter when it moves between keymaps. An evdev key code.
inline constexpr std::uint32_t kReturnKey = 28;

// How many characters one keymap holds: every key an X11 client under Xwayland can see
// (keycodes 9 to 255) except Return's.
inline constexpr std::size_t kKeysPerKeymap = 246;

// One keymap and the keys typed with it, in order.
struct KeymapStretch {
  std::vector<char32_t> characters;  // on the keys KeyForCharacter(0), KeyForCharacter(1) ...
  std::vector<std::uint32_t> keys;   // evdev key codes, each pressed and released in turn
};

// Splits the keys of a message (as ReadKeySyntax gives them: kEnterPress for Enter) into stretches
// whose distinct characters fit one keymap each, in the order they are typed. A stretch never
// holds Enter as a character, and it holds at least one character: a keymap of Return alone never
// lets a GTK 3 target see Enter, so a stretch of Enters only carries a space it never types.
std::vector<KeymapStretch> PlanKeymaps(std::span<const char32_t> keys,
                                       std::size_t keys_per_keymap = kKeysPerKeymap);

// The evdev key code of the index-th character of a keymap. Characters take the keys from the
// top of the range down, where keyboards have rare media keys, so that a target reading raw key
// codes (a game) meets neither Escape nor a letter for the first characters of a message.
std::uint32_t KeyForCharacter(std::size_t index);

// The keysym name that types the character: "U" and its code point in hexadecimal (U00E9,
// U1F600, U0301), which every XKB compiler reads, Latin-1 as its own keysym; Tab as "Tab".
std::string KeysymName(char32_t character);

// The whole XKB keymap (text format) with Return on kReturnKey and each character on its key.
std::string KeymapText(std::span<const char32_t> characters);

}  // namespace parleon::wayland
