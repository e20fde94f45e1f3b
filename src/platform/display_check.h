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

}  // namespace parleon
