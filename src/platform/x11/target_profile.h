#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <string_view>

typedef struct _XDisplay Display;  // as Xlib names it, which this header leaves out

// What the kind of window that has the focus needs from typing, where it differs from the rest.
namespace parleon {

struct TargetProfile {
  // Spare keycodes one keymap change may fill.
  std::size_t max_spare_keys = std::numeric_limits<std::size_t>::max();
  // Whether the window must have been sent a key before it hears of keymap changes.
  bool needs_first_key = false;
  // The time it takes for each key, also after it has answered a ping.
  std::chrono::microseconds per_key{0};
  friend bool operator==(const TargetProfile&, const TargetProfile&) = default;
};

// The profile of a window of the class (the second part of its WM_CLASS).
TargetProfile ProfileForClass(std::string_view window_class);

// The profile of the window that has the keyboard focus, by its class or the nearest
// ancestor's that has one.
TargetProfile ProfileOfFocus(Display* display);

}  // namespace parleon
