#include "platform/qt/make_platform.h"

#include "platform/clock_random.h"
#include "platform/qt/qt_boxes.h"
#include "platform/qt/qt_files.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/qt/qt_timer.h"
#ifdef _WIN32
#include "platform/win32/win32_code_page.h"
#include "platform/win32/win32_key_sender.h"
#include "platform/win32/win32_key_state.h"
#include "platform/win32/win32_shell.h"
#else
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

#include "platform/qt/qt_shell.h"
#include "platform/qt/toggle_channel.h"
#include "platform/utf8_code_page.h"
#include "platform/wayland/sway_key_state.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_key_sender.h"
#include "platform/x11/stuck_keys.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_key_state.h"
#endif

namespace parleon {
#ifndef _WIN32
namespace {

constexpr std::string_view kNoVirtualKeyboardText =
    "This desktop offers programs no virtual keyboard, so Parleon can type here only into X11 "
    "windows (programs that run through Xwayland). To type into every window, log in to an X11 "
    "session, or use a compositor that offers one, such as sway.";
constexpr std::string_view kToggleCommandText =
    "This desktop does not let Parleon hear F12 by itself. To start and stop sending with F12, "
    "add a keyboard shortcut for F12 in the desktop's keyboard settings that runs this command:"
    "\n\n";

// Whether this is the first time the program has something to say about the desktop; a marker
// file remembers that it has been said, so it is said once.
bool FirstDesktopNotice() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/parleon";
  QFile marker(folder + "/desktop-notice-shown");
  if (marker.exists()) return false;
  QDir().mkpath(folder);
  marker.open(QIODevice::WriteOnly);
  return true;
}

// The session in front picks the backend: the Wayland one where Qt talks to a Wayland compositor
// that offers a virtual keyboard, the X11 one in an X11 session (or with QT_QPA_PLATFORM=xcb).
// F12 comes from the X server, from sway's IPC, or else only through "parleon --toggle".
void ChooseLinuxBackend(Platform& platform) {
  std::unique_ptr<KeyState> f12;
  std::string notice;  // what the user should know about this desktop, paragraph by paragraph
  const auto tell = [&notice](std::string_view paragraph) {
    notice.append(notice.empty() ? "" : "\n\n").append(paragraph);
  };
  if (QGuiApplication::platformName() != "wayland") {
    platform.key_sender = std::make_unique<X11KeySender>(*platform.timers, *platform.boxes);
    f12 = std::make_unique<X11KeyState>();
  } else {
    if (std::unique_ptr<VirtualKeyboard> keyboard = VirtualKeyboard::Open()) {
      platform.key_sender = std::make_unique<WaylandKeySender>(std::move(keyboard),
                                                               *platform.timers, *platform.boxes);
    } else {
      platform.key_sender = std::make_unique<X11KeySender>(*platform.timers, *platform.boxes);
      tell(kNoVirtualKeyboardText);
    }
    f12 = SwayKeyState::Connect();
    if (!f12) {
      tell(std::string(kToggleCommandText) + QCoreApplication::applicationFilePath().toStdString() +
           " --toggle");
    }
  }
  platform.key_state = std::make_unique<ToggleChannel>(std::move(f12));
  if (notice.empty() || !FirstDesktopNotice()) return;
  // Once the main window is up: no window comes before it.
  QTimer::singleShot(0, [&boxes = *platform.boxes, notice] { boxes.ShowError(notice); });
}

}  // namespace
#endif

Platform MakePlatform() {
  Platform platform;
  platform.boxes = std::make_unique<QtBoxes>();
  platform.timers = std::make_unique<QtTimerFactory>();
  platform.settings = std::make_unique<QtSettingsBackend>(*platform.boxes);
  platform.random = std::make_unique<ClockRandom>();
  platform.files = std::make_unique<QtFiles>();
#ifdef _WIN32
  platform.key_sender = std::make_unique<Win32KeySender>(*platform.timers, *platform.boxes);
  platform.key_state = std::make_unique<Win32KeyState>();
  platform.code_page = std::make_unique<Win32CodePage>();
  platform.shell = std::make_unique<Win32Shell>();
#else
  ReleaseStuckKeys();  // left down by an earlier run that was killed while typing
  ChooseLinuxBackend(platform);
  platform.code_page = std::make_unique<Utf8CodePage>();
  platform.shell = std::make_unique<QtShell>();
#endif
  return platform;
}

}  // namespace parleon
