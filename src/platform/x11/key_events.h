#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace parleon::x11 {

// The first keycode of the extra keys of the usual (evdev) keymap: media and launcher keys, the
// keypad's parentheses. Some clients read no key from here on (wine), so keys below are chosen
// first.
inline constexpr int kFirstExtraKeycode = 162;

// One character's key: its keycode and the modifiers to hold while it is pressed.
struct Stroke {
  int keycode;
  std::uint32_t mods;
};

struct KeyEvent {
  int keycode;
  bool press;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The key that sets each real modifier, bit 0 Shift to bit 7 Mod5; 0 where there is none.
using ModifierKeys = std::array<int, 8>;

// The presses and releases that type the strokes in turn. A modifier stays held across strokes
// that all need it and is released as soon as one does not; none is left held at the end.
std::vector<KeyEvent> PlanKeyEvents(std::span<const Stroke> strokes,
                                    const ModifierKeys& modifier_keys);

}  // namespace parleon::x11
