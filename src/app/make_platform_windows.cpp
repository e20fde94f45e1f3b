/*
 * Assembles the Windows platform: the shared services come first, then the Win32 parts for keys,
 * focus, code page and shell are added.
 */
#include "app/make_platform.h"
#include "platform/win32/win32_code_page.h"
#include "platform/win32/win32_focus_watch.h"
#include "platform/win32/win32_key_sender.h"
#include "platform/win32/win32_key_state.h"
#include "platform/win32/win32_shell.h"

namespace parleon {

Platform MakePlatform() {
  Platform platform = MakeSharedServices();
  // The sender is built on the timers and boxes, so MakeSharedServices must run first.
  platform.key_sender = std::make_unique<win32::Win32KeySender>(*platform.timers, *platform.boxes);
  platform.key_state = std::make_unique<win32::Win32KeyState>();
  platform.focus_watch = std::make_unique<win32::Win32FocusWatch>();
  platform.code_page = std::make_unique<win32::Win32CodePage>();
  platform.shell = std::make_unique<win32::Win32Shell>();
  return platform;
}

}  // namespace parleon
