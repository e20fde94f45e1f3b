#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

typedef struct _XDisplay Display;  // as Xlib names it, which this header leaves out

// What the kind of window that has the focus needs from typing, where it differs from the rest.
namespace parleon::x11 {

struct TargetProfile {
  // Spare keycodes one keymap change may fill.
  std::size_t max_spare_keys = std::numeric_limits<std::size_t>::max();
  // Whether the window must have been sent a key before it hears of keymap changes.
  bool needs_first_key = false;
  // The pings it must answer in a row for each key event sent since it last caught up, to show
  // that it has turned those keys into characters; none: one ping shows it.
  std::size_t pings_per_key_event = 0;
  friend bool operator==(const TargetProfile&, const TargetProfile&) = default;
};

// How many pings in a row the window must answer to show that it has taken in `key_events` and
// the keymap change before them.
std::size_t PingsToCatchUp(const TargetProfile& target, std::size_t key_events);

// The profile of a window of the class (the second part of its WM_CLASS).
TargetProfile ProfileForClass(std::string_view window_class);

// The profile of the window that has the keyboard focus, by its class or the nearest
// ancestor's that has one.
TargetProfile ProfileOfFocus(Display* display);

}  // namespace parleon::x11
