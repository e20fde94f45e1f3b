#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hotkey.h"

namespace parleon {

// The name the shortcut has in GNOME's keyboard settings, where the user finds and removes it.
inline constexpr std::string_view kGnomeShortcutName = "Parleon: start or stop sending";
// The settings path Parleon gives its shortcut when the desktop has none of that name yet.
inline constexpr std::string_view kGnomeShortcutPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/parleon/";

// The key in GNOME's accelerator syntax: "F12", "<Control><Alt>KP_5".
std::string GnomeBinding(const Hotkey& hotkey);
// A command line that GNOME splits back into exactly these arguments (it splits as a POSIX shell
// does, without running one): each argument in single quotes.
std::string QuotedCommandLine(std::span<const std::string> arguments);
// The text form of a GVariant string holding text.
std::string VariantString(std::string_view text);
// The text form of a GVariant array of strings.
std::string VariantStrings(std::span<const std::string> texts);
// The strings of an array in GVariant's text form ("['a', 'b']", "@as []"); nullopt for any
// other text, or for escapes other than a quoted quote or backslash.
std::optional<std::vector<std::string>> ReadVariantStrings(std::string_view text);
// The GVariant text of one string ("'a'"); nullopt for any other text (see ReadVariantStrings).
std::optional<std::string> ReadVariantString(std::string_view text);

// GNOME's custom keyboard shortcuts (the settings daemon's media-keys settings), written through
// the desktop's own settings tool.
class GnomeShortcut {
 public:
  // Whether this desktop keeps custom shortcuts there (GNOME's settings schema is installed).
  static bool Available();
  // Makes the shortcut named kGnomeShortcutName run the command with these arguments on that key:
  // an existing one of that name is updated, otherwise one is added; other shortcuts are kept.
  // The empty text when it worked, otherwise what failed.
  static std::string Write(const Hotkey& hotkey, std::span<const std::string> command);
};

}  // namespace parleon
