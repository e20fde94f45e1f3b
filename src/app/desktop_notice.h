#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/boxes.h"
#include "platform/hotkey.h"

namespace parleon {

// Which windows the program types into on this desktop, and how.
enum class Typing {
  kEveryWindow,     // a virtual keyboard, every character
  kPortal,          // the remote-desktop portal: every window, the layout's characters only
  kPortalAndXTest,  // the portal, and every character into X11 windows
  kX11WindowsOnly,  // XTest into Xwayland only
};

// Where the program hears the start/stop key by itself on this desktop.
enum class KeyHeard { kEveryWindow, kX11WindowsOnly, kNowhere };

// What the program can do on the desktop it runs on, as the notice tells it.
struct DesktopFacts {
  Typing typing = Typing::kEveryWindow;
  KeyHeard key_heard = KeyHeard::kEveryWindow;
  Hotkey hotkey;
  // What a keyboard shortcut of the desktop's runs to start or stop sending, as the user types it.
  std::string toggle_command;
};

// The notice's text, paragraph by paragraph; empty when everything works in every window.
std::string DesktopNoticeText(const DesktopFacts& facts);

// The question the notice ends with where the program can add the desktop's shortcut itself.
inline constexpr std::string_view kOfferShortcutText =
    "Parleon can add this shortcut for you, as the custom shortcut \"Parleon: start or stop "
    "sending\" in Settings \u2192 Keyboard \u2192 View and Customize Shortcuts \u2192 Custom "
    "Shortcuts, where you can change or remove it. Add it now?";
inline constexpr std::string_view kAddShortcutCaption = "Add Shortcut";
inline constexpr std::string_view kNotNowCaption = "Not Now";
inline constexpr std::string_view kShortcutFailedText = "Parleon could not add the shortcut: ";

// Adds the desktop's shortcut; the empty text when it worked, otherwise what failed.
using AddShortcut = std::function<std::string()>;

// Shows the notice in a box: with add_shortcut, as a question that runs it on yes and shows in an
// error box what failed; without, as an error box. Nothing when the notice is empty.
void GiveDesktopNotice(Boxes& boxes, const std::string& notice, const AddShortcut& add_shortcut);

// Gives the notice (see GiveDesktopNotice) once the main window is up, the first time the program
// has one to give; a marker file in the user's configuration folder remembers that it has been
// given.
void ShowDesktopNoticeOnce(Boxes& boxes, std::string notice, AddShortcut add_shortcut = {});

}  // namespace parleon
