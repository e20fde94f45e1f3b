#include <QCoreApplication>
#include <QGuiApplication>
#include <functional>

#include "app/desktop_notice.h"
#include "app/make_platform.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_shell.h"
#include "platform/wayland/kglobalaccel_key_state.h"
#include "platform/wayland/sway_focus.h"
#include "platform/wayland/sway_key_state.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_key_sender.h"
#include "platform/x11/killed_run.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_key_state.h"

namespace parleon {
namespace {

constexpr std::string_view kNoVirtualKeyboardText =
    "This desktop offers programs no virtual keyboard, so Parleon can type here only into X11 "
    "windows (programs that run through Xwayland). To type into every window, log in to an X11 "
    "session, or use a compositor that offers one, such as sway.";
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
std::unique_ptr<KeyState> WaylandF12(const Tell& tell, Boxes& boxes) {
  // sway's IPC can also be lost while running; F12 is then what it is without sway.
  if (std::unique_ptr<KeyState> sway = wayland::SwayKeyState::Connect(
          [&boxes] { ShowDesktopNoticeOnce(boxes, ToggleNotice(false)); })) {
    return sway;
  }
  if (std::unique_ptr<KeyState> kde = wayland::KGlobalAccelKeyState::Connect()) return kde;
  const bool xwayland = qEnvironmentVariableIsSet("DISPLAY");
  tell(ToggleNotice(xwayland));
  if (!xwayland) return nullptr;
  return std::make_unique<x11::X11KeyState>();
}

// The session in front picks the backend: the Wayland one where Qt talks to a Wayland compositor
// that offers a virtual keyboard, the X11 one in an X11 session (or with QT_QPA_PLATFORM=xcb).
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
  } else {
    if (std::unique_ptr<wayland::VirtualKeyboard> keyboard = wayland::VirtualKeyboard::Open()) {
      platform.key_sender = std::make_unique<wayland::WaylandKeySender>(
          std::move(keyboard), wayland::SwayFocus::ForSession(), *platform.timers, *platform.boxes);
    } else {
      platform.key_sender = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
      tell(kNoVirtualKeyboardText);
    }
    f12 = WaylandF12(tell, *platform.boxes);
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
