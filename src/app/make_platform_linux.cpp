#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <functional>

#include "app/desktop_notice.h"
#include "app/make_platform.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_shell.h"
#include "platform/wayland/kglobalaccel_key_state.h"
#include "platform/wayland/kwin_focus.h"
#include "platform/wayland/portal_key_sender.h"
#include "platform/wayland/portal_keyboard.h"
#include "platform/wayland/portal_or_xtest_key_sender.h"
#include "platform/wayland/seat_keymap.h"
#include "platform/wayland/sway_key_state.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_key_sender.h"
#include "platform/x11/focus_catch_up.h"
#include "platform/x11/killed_run.h"
#include "platform/x11/x11_focus_watch.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_key_state.h"
#include "settings/settings_store.h"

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
constexpr std::string_view kF12NotHeardText =
    "This desktop does not let Parleon hear F12 by itself. ";
constexpr std::string_view kF12HeardInX11WindowsText =
    "This desktop lets Parleon hear F12 by itself only while an X11 window (a program that runs "
    "through Xwayland) has the focus. ";
constexpr std::string_view kToggleShortcutText =
    "To start and stop sending with F12 in every window, add a keyboard shortcut for F12 in the "
    "desktop's keyboard settings that runs this command:\n\n";

using Tell = std::function<void(std::string_view paragraph)>;

// What to do for F12 where Parleon hears it in X11 windows only, or not at all.
std::string ToggleNotice(bool heard_in_x11_windows) {
  return std::string(heard_in_x11_windows ? kF12HeardInX11WindowsText : kF12NotHeardText) +
         std::string(kToggleShortcutText) + QCoreApplication::applicationFilePath().toStdString() +
         " --toggle";
}

// F12 in a Wayland session: through sway's IPC or KDE's shortcut service, in every window; else
// through Xwayland's key map, while an X11 window has the focus, and "parleon --toggle" bound to
// a shortcut of the desktop's for every window.
// sway's IPC names the focused window too.
std::unique_ptr<KeyState> WaylandF12(const Tell& tell, Boxes& boxes, const Hotkey& hotkey,
                                     std::unique_ptr<FocusWatch>& focus_watch) {
  // sway's IPC can also be lost while running; F12 is then what it is without sway.
  if (std::unique_ptr<wayland::SwayKeyState> sway = wayland::SwayKeyState::Connect(
          hotkey, [&boxes] { ShowDesktopNoticeOnce(boxes, ToggleNotice(false)); })) {
    focus_watch = sway->WatchFocus();
    return sway;
  }
  if (std::unique_ptr<KeyState> kde = wayland::KGlobalAccelKeyState::Connect(hotkey)) return kde;
  const bool xwayland = qEnvironmentVariableIsSet("DISPLAY");
  tell(ToggleNotice(xwayland));
  if (!xwayland) return nullptr;
  return std::make_unique<x11::X11KeyState>();
}

// Through the portal, and through XTest into an X11 window in front (where the desktop says which
// window is) for the characters the layout lacks.
std::unique_ptr<KeySender> PortalTyping(Platform& platform, uint version, const Tell& tell) {
  tell(kPortalTypingText);
  std::unique_ptr<wayland::FrontKindWatch> focus;
  std::unique_ptr<KeySender> xtest;
  if (qEnvironmentVariableIsSet("DISPLAY")) focus = wayland::KWinFocus::Start();
  if (focus) {
    tell(kX11WindowsTakeEveryCharacterText);
    xtest = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
  }
  // Beside the recovery file, in the per-user state folder.
  const QString token_path = QFileInfo(QString::fromStdString(platform.files->RecoveryPath()))
                                 .dir()
                                 .filePath(QStringLiteral("portal-restore-token"));
  auto portal = [&platform, version,
                 &token_path](wayland::KeysymLayout& layout) -> std::unique_ptr<KeySender> {
    return std::make_unique<wayland::PortalKeySender>(
        std::make_unique<wayland::PortalKeyboard>(version, token_path), layout, *platform.timers,
        *platform.boxes);
  };
  return std::make_unique<wayland::PortalOrXTestKeySender>(wayland::SeatKeymap::Open(), portal,
                                                           std::move(xtest), std::move(focus));
}

// The typing of a Wayland session: through a virtual keyboard, else through the desktop's
// remote-desktop portal (GNOME, KDE Plasma), else into X11 windows through Xwayland only.
std::unique_ptr<KeySender> WaylandTyping(Platform& platform, const Tell& tell) {
  if (std::unique_ptr<wayland::VirtualKeyboard> keyboard = wayland::VirtualKeyboard::Open()) {
    return std::make_unique<wayland::WaylandKeySender>(
        std::move(keyboard), *platform.timers, *platform.boxes, wayland::InputMethod::Open(),
        x11::FocusCatchUp::Open());
  }
  if (const uint version = wayland::PortalKeyboard::OfferedVersion()) {
    return PortalTyping(platform, version, tell);
  }
  tell(kNoVirtualKeyboardText);
  return std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
}

// The session in front picks the backend: a Wayland one where Qt talks to a Wayland compositor
// (see WaylandTyping), the X11 one in an X11 session (or with QT_QPA_PLATFORM=xcb).
// F12 comes from the X server in an X11 session (see WaylandF12 for Wayland).
void ChooseBackend(Platform& platform) {
  std::unique_ptr<KeyState> f12;
  std::string notice;  // what the user should know about this desktop, paragraph by paragraph
  const Tell tell = [&notice](std::string_view paragraph) {
    notice.append(notice.empty() ? "" : "\n\n").append(paragraph);
  };
  if (QGuiApplication::platformName() != "wayland") {
    platform.key_sender = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
    f12 = std::make_unique<x11::X11KeyState>();
    // Run through Xwayland (QT_QPA_PLATFORM=xcb), the X server holds only the X11 windows.
    platform.focus_watch =
        std::make_unique<x11::X11FocusWatch>(!qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
  } else {
    platform.key_sender = WaylandTyping(platform, tell);
    // The stored key from the start, not F12 first: the desktop would take F12 from whatever
    // else has it.
    f12 = WaylandF12(tell, *platform.boxes, SettingsStore(*platform.settings).ReadStartStopKey(),
                     platform.focus_watch);
    // Elsewhere Xwayland names its own windows only; without it no window is named.
    if (!platform.focus_watch) platform.focus_watch = std::make_unique<x11::X11FocusWatch>(false);
  }
  platform.key_state = std::move(f12);  // main() adds the toggle command's presses
  ShowDesktopNoticeOnce(*platform.boxes, std::move(notice));
}

}  // namespace

Platform MakePlatform() {
  Platform platform = MakeSharedServices();
  x11::UndoWhatAKilledRunLeft();  // keys held and keycodes remapped by a run killed while typing
  ChooseBackend(platform);
  platform.code_page = std::make_unique<Utf8CodePage>();
  platform.shell = std::make_unique<QtShell>();
  return platform;
}

}  // namespace parleon
