#include <QCoreApplication>
#include <QGuiApplication>

#include "app/desktop_notice.h"
#include "app/make_platform.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_shell.h"
#include "platform/wayland/sway_key_state.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_key_sender.h"
#include "platform/x11/stuck_keys.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_key_state.h"

namespace parleon {
namespace {

constexpr std::string_view kNoVirtualKeyboardText =
    "This desktop offers programs no virtual keyboard, so Parleon can type here only into X11 "
    "windows (programs that run through Xwayland). To type into every window, log in to an X11 "
    "session, or use a compositor that offers one, such as sway.";
constexpr std::string_view kToggleCommandText =
    "This desktop does not let Parleon hear F12 by itself. To start and stop sending with F12, "
    "add a keyboard shortcut for F12 in the desktop's keyboard settings that runs this command:"
    "\n\n";

// The session in front picks the backend: the Wayland one where Qt talks to a Wayland compositor
// that offers a virtual keyboard, the X11 one in an X11 session (or with QT_QPA_PLATFORM=xcb).
// F12 comes from the X server, from sway's IPC, or else only through "parleon --toggle".
void ChooseBackend(Platform& platform) {
  std::unique_ptr<KeyState> f12;
  std::string notice;  // what the user should know about this desktop, paragraph by paragraph
  const auto tell = [&notice](std::string_view paragraph) {
    notice.append(notice.empty() ? "" : "\n\n").append(paragraph);
  };
  if (QGuiApplication::platformName() != "wayland") {
    platform.key_sender = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
    f12 = std::make_unique<x11::X11KeyState>();
  } else {
    if (std::unique_ptr<wayland::VirtualKeyboard> keyboard = wayland::VirtualKeyboard::Open()) {
      platform.key_sender = std::make_unique<wayland::WaylandKeySender>(
          std::move(keyboard), *platform.timers, *platform.boxes);
    } else {
      platform.key_sender = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
      tell(kNoVirtualKeyboardText);
    }
    f12 = wayland::SwayKeyState::Connect();
    if (!f12) {
      tell(std::string(kToggleCommandText) + QCoreApplication::applicationFilePath().toStdString() +
           " --toggle");
    }
  }
  platform.key_state = std::move(f12);  // main() adds the toggle command's presses
  ShowDesktopNoticeOnce(*platform.boxes, std::move(notice));
}

}  // namespace

Platform MakePlatform() {
  Platform platform = MakeSharedServices();
  x11::ReleaseStuckKeys();  // left down by an earlier run that was killed while typing
  ChooseBackend(platform);
  platform.code_page = std::make_unique<Utf8CodePage>();
  platform.shell = std::make_unique<QtShell>();
  return platform;
}

}  // namespace parleon
