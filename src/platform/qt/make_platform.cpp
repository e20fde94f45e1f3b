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
#include "platform/qt/qt_shell.h"
#include "platform/utf8_code_page.h"
#include "platform/x11/stuck_keys.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_key_state.h"
#endif

namespace parleon {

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
  platform.key_sender = std::make_unique<X11KeySender>(*platform.timers, *platform.boxes);
  platform.key_state = std::make_unique<X11KeyState>();
  platform.code_page = std::make_unique<Utf8CodePage>();
  platform.shell = std::make_unique<QtShell>();
#endif
  return platform;
}

}  // namespace parleon
