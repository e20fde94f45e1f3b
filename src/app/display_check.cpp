#include "app/display_check.h"

#include <string_view>

namespace parleon {
#ifdef _WIN32

// Windows has no display to name or to miss.
std::optional<std::string> MissingDisplay(const Environment&) { return std::nullopt; }
std::optional<std::string> UnopenedDisplay(const Environment&) { return std::nullopt; }

#else
namespace {

bool IsSet(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && *value != '\0';
}

// Whether every platform in QT_QPA_PLATFORM (a list separated by ';', each maybe followed by
// ':' and options) is one that talks to a display server; an unset one means the usual xcb.
bool NeedsDisplayServer(std::string_view platforms) {
  while (!platforms.empty()) {
    const std::string_view platform = platforms.substr(0, platforms.find_first_of(";:"));
    if (platform != "xcb" && !platform.starts_with("wayland")) return false;
    const std::size_t next = platforms.find(';');
    platforms.remove_prefix(next == std::string_view::npos ? platforms.size() : next + 1);
  }
  return true;
}

}  // namespace

std::optional<std::string> MissingDisplay(const Environment& environment) {
  const char* platforms = environment("QT_QPA_PLATFORM");
  if (IsSet(environment, "DISPLAY") || IsSet(environment, "WAYLAND_DISPLAY") ||
      !NeedsDisplayServer(platforms == nullptr ? "" : platforms)) {
    return std::nullopt;
  }
  return "Parleon cannot start: there is no display to show its window on (neither DISPLAY nor "
         "WAYLAND_DISPLAY is set).\n";
}

std::optional<std::string> UnopenedDisplay(const Environment& environment) {
  std::string displays;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!IsSet(environment, name)) continue;
    displays.append(displays.empty() ? " " : " or ")
        .append(name)
        .append("=")
        .append(environment(name));
  }
  return "Parleon cannot start: it could not open its window on the display" + displays + ".\n";
}

#endif

}  // namespace parleon
