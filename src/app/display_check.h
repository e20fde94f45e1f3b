#pragma once

#include <functional>
#include <optional>
#include <string>

namespace parleon {

// Reads an environment variable: its value, or nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// The line to print when the window has no display to open on (no DISPLAY, no WAYLAND_DISPLAY,
// and no Qt platform chosen that needs neither), which the toolkit would meet by aborting;
// nullopt when there is one, and always on Windows.
std::optional<std::string> MissingDisplay(const Environment& environment);

// The line to print when the toolkit could not open the window on the display that the
// environment names (a display that has gone, or refuses the connection); nullopt on Windows,
// which has no display to name.
std::optional<std::string> UnopenedDisplay(const Environment& environment);

}  // namespace parleon
