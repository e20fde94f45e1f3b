/*
 * Turns strokes into presses and releases while tracking the modifiers held so far, so that each
 * stroke adds only its difference from the one before.
 */
#include "platform/x11/key_events.h"

#include <cstddef>

namespace parleon::x11 {
namespace {

// Presses or releases the modifiers of mask, Shift first.
void ChangeModifiers(std::vector<KeyEvent>& events, std::uint32_t mask, bool press,
                     const ModifierKeys& modifier_keys) {
  for (std::size_t bit = 0; bit < modifier_keys.size(); ++bit) {
    if ((mask & (1u << bit)) != 0) events.push_back({modifier_keys[bit], press});
  }
}

}  // namespace

std::vector<KeyEvent> PlanKeyEvents(std::span<const Stroke> strokes,
                                    const ModifierKeys& modifier_keys) {
  std::vector<KeyEvent> events;
  std::uint32_t held = 0;
  for (const Stroke& stroke : strokes) {
    // Releases come before presses: going from mods 0x01 to 0x80, bit 0 is released, then bit 7
    // pressed, and the key goes down under 0x80 alone.
    ChangeModifiers(events, held & ~stroke.mods, false, modifier_keys);
    ChangeModifiers(events, stroke.mods & ~held, true, modifier_keys);
    held = stroke.mods;
    events.push_back({stroke.keycode, true});
    events.push_back({stroke.keycode, false});
  }
  ChangeModifiers(events, held, false, modifier_keys);
  return events;
}

}  // namespace parleon::x11
