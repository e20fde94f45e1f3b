/*
 * Words what the program cannot do on a desktop as a notice and gives it to the user.
 * DesktopNoticeText joins a paragraph on typing and one on the start/stop key, leaving out
 * whichever has nothing to report. ShowDesktopNoticeOnce takes the finished text, checks a marker
 * file and queues GiveDesktopNotice on the event loop, which asks a question or only informs.
 */
#include "app/desktop_notice.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <array>
#include <utility>

namespace parleon {
namespace {

constexpr std::string_view kNoVirtualKeyboardText =
    "This desktop offers programs no virtual keyboard, so Parleon can type here only into X11 "
    "windows (programs that run through Xwayland). To type into every window, log in to an X11 "
    "session, or use a compositor that offers one, such as sway.";
constexpr std::string_view kPortalTypingText =
    "This desktop offers programs no virtual keyboard, so Parleon types through its "
    "remote-desktop portal, into every window. It can type there only the characters of the "
    "keyboard layout in use: others, such as letters of other languages or emoji, are left out, "
    "and a box names them.";
constexpr std::string_view kX11WindowsTakeEveryCharacterText =
    "Into X11 windows (programs that run through Xwayland) it types every character.";

// Whether this is the first time the program has something to say about the desktop.
bool FirstDesktopNotice() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/parleon";
  QFile marker(folder + "/desktop-notice-shown");
  if (marker.exists()) return false;
  // Written before the notice is shown, so a run that ends in between does not give it again. If
  // the marker cannot be created, the answer is still true and the next start asks afresh.
  QDir().mkpath(folder);
  marker.open(QIODevice::WriteOnly);
  return true;
}

// What to do for the key where Parleon hears it in X11 windows only, or not at all.
std::string KeyText(const DesktopFacts& facts) {
  const std::string key = HotkeyName(facts.hotkey);
  const std::string heard =
      facts.key_heard == KeyHeard::kX11WindowsOnly
          ? "This desktop lets Parleon hear " + key +
                " by itself only while an X11 window (a program that runs through Xwayland) has "
                "the focus. "
          : "This desktop does not let Parleon hear " + key + " by itself. ";
  return heard + "To start and stop sending with " + key +
         " in every window, add a keyboard shortcut for " + key +
         " in the desktop's keyboard settings that runs this command:\n\n" + facts.toggle_command;
}

// What the program can type where.
std::string TypingText(Typing typing) {
  switch (typing) {
    case Typing::kPortal:
      return std::string(kPortalTypingText);
    case Typing::kPortalAndXTest:
      return std::string(kPortalTypingText) + "\n\n" +
             std::string(kX11WindowsTakeEveryCharacterText);
    case Typing::kX11WindowsOnly:
      return std::string(kNoVirtualKeyboardText);
    case Typing::kEveryWindow:
      // Nothing to explain: the empty text makes DesktopNoticeText leave this paragraph out.
      break;
  }
  return {};
}

}  // namespace

std::string DesktopNoticeText(const DesktopFacts& facts) {
  std::string notice = TypingText(facts.typing);
  if (facts.key_heard != KeyHeard::kEveryWindow) {
    // The blank line goes only between two paragraphs: kEveryWindow with kNowhere gives the key
    // text alone, kPortal with kNowhere gives both.
    notice.append(notice.empty() ? "" : "\n\n").append(KeyText(facts));
  }
  return notice;
}

void GiveDesktopNotice(Boxes& boxes, const std::string& notice, const AddShortcut& add_shortcut) {
  if (notice.empty()) return;
  if (!add_shortcut) {
    boxes.ShowError(notice);
    return;
  }
  const std::array<std::string_view, 2> captions = {kAddShortcutCaption, kNotNowCaption};
  // The answer is the place of a caption in the array: 0 is "Add Shortcut", and any other result
  // leaves the desktop as it is.
  if (boxes.Ask(notice + "\n\n" + std::string(kOfferShortcutText), captions, 1) != 0) return;
  if (const std::string problem = add_shortcut(); !problem.empty()) {
    boxes.ShowError(std::string(kShortcutFailedText) + problem);
  }
}

void ShowDesktopNoticeOnce(Boxes& boxes, std::string notice, AddShortcut add_shortcut) {
  // The empty test must come first: FirstDesktopNotice creates the marker, and an empty notice
  // would otherwise use up the one showing. The queued call keeps its own text and function but
  // only a reference to boxes, which must still exist when the event loop runs.
  if (notice.empty() || !FirstDesktopNotice()) return;
  // Once the main window is up: no window comes before it.
  QTimer::singleShot(0, [&boxes, notice = std::move(notice), add = std::move(add_shortcut)] {
    GiveDesktopNotice(boxes, notice, add);
  });
}

}  // namespace parleon
