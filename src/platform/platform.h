#pragma once

#include <memory>

#include "platform/boxes.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/focus_watch.h"
#include "platform/key_sender.h"
#include "platform/key_state.h"
#include "platform/random.h"
#include "platform/settings_backend.h"
#include "platform/shell.h"
#include "platform/timer.h"

namespace parleon {

// Every platform service the program uses, built once by main() and passed by reference.
struct Platform {
  std::unique_ptr<KeySender> key_sender;
  std::unique_ptr<KeyState> key_state;
  // May lean on key_state (sway's IPC tells both), so it comes after it and goes before it.
  std::unique_ptr<FocusWatch> focus_watch;
  std::unique_ptr<TimerFactory> timers;
  std::unique_ptr<SettingsBackend> settings;
  std::unique_ptr<Boxes> boxes;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<Random> random;
  std::unique_ptr<Files> files;
  std::unique_ptr<CodePage> code_page;
};

}  // namespace parleon
