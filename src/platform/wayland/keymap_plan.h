#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

// How a message is typed through a virtual keyboard: the keymaps to upload, each holding the
// characters of a stretch of the message, and the keys pressed with each.
namespace parleon::wayland {

// Return's key, the same in every keymap: a target that caches Enter's keycode (GTK 3 does)
// misses Enter when it moves between keymaps. An evdev key code.
inline constexpr std::uint32_t kReturnKey = 28;

// The keys that carry characters, evdev key codes: the main block's digit, letter and symbol
// keys, the space bar and the ISO key beside the left Shift. A client reads a key's code as well
// as its character (Chromium builds its key events from the code; an X11 client under Xwayland
// may act on it), and on these keys a code means nothing but "a character was typed": no text
// ever lands on Return, Escape, Backspace, Tab, a modifier, a function, navigation or media key.
inline constexpr std::uint32_t kCharacterKeys[] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  // 1 to 0, minus, equal
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,  // Q to P and the brackets
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,  // A to L, semicolon, apostrophe, grave
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,      // backslash, Z to M, comma, dot, slash
    57, 86,                                          // space, the ISO key
};

// How many characters one keymap holds; a message with more distinct ones takes more keymaps.
inline constexpr std::size_t kKeysPerKeymap = std::size(kCharacterKeys);

// One keymap and the keys typed with it, in order.
struct KeymapStretch {
  std::vector<char32_t> characters;  // on the keys KeyForCharacter(0), KeyForCharacter(1) ...
  std::vector<std::uint32_t> keys;   // evdev key codes, each pressed and released in turn
};

// Splits the keys of a message (as ReadKeySyntax gives them: kEnterPress for Enter) into stretches
// whose distinct characters fit one keymap each, in the order they are typed. A stretch never
// holds Enter as a character, and it holds at least one character: a keymap of Return alone never
// lets a GTK 3 target see Enter, so a stretch of Enters only carries a space it never types.
// The first stretch starts from the characters of the keymap `loaded` (none: no keymap), so the
// keys between two runs of committed text often go on the keymap the target has.
std::vector<KeymapStretch> PlanKeymaps(std::span<const char32_t> keys,
                                       std::size_t keys_per_keymap = kKeysPerKeymap,
                                       std::span<const char32_t> loaded = {});

// The evdev key code of the index-th character of a keymap (index below kKeysPerKeymap).
std::uint32_t KeyForCharacter(std::size_t index);

// The keysym name that types the character: "U" and its code point in hexadecimal (U00E9,
// U1F600, U0301), which every XKB compiler reads, Latin-1 as its own keysym; Tab as "Tab".
std::string KeysymName(char32_t character);

// Which kind of window a keymap is for.
enum class KeymapTarget { kWayland, kX11 };

// The whole XKB keymap (text format) with Return on kReturnKey and each character on its key. For
// a Wayland window it holds only what its one-level keys need, which compiles in a tenth of the
// time; an X11 window under Xwayland gets the complete types and compatibility map, as with the
// small keymap xterm read some keys with the keymap before (4 of 10 runs).
std::string KeymapText(std::span<const char32_t> characters, KeymapTarget target);

}  // namespace parleon::wayland
