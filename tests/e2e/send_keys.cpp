// Types files into the focused window through the program's X11 key sender, one Send per file,
// each typed to its end by the event loop before the next.
//
// usage: parleon_send_keys [--step] [--count-changes] [--group N] FILE...
//   --step           waits for a line on standard input before each file
//   --count-changes  prints "changes N": how often the keyboard mapping changed meanwhile
//   --group N        first locks the keyboard to group N (0 to 3), as a layout switch does
// Every error box the sender shows is printed as a line "error: TEXT".

// clang-format off
// Qt before Xlib, whose macros clash with Qt's names.
#include <QCoreApplication>
#include "platform/qt/qt_timer.h"
// clang-format on

#include <X11/XKBlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fakes.h"
#include "platform/x11/x11_key_sender.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Counts the changes of the core keyboard's mapping, on a connection of its own. (The server also
// notifies a change once for every keyboard attached to the core one.)
class ChangeCounter {
 public:
  ChangeCounter() : display_(XOpenDisplay(nullptr)) {
    int opcode = 0;
    int error_base = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (display_ == nullptr ||
        !XkbQueryExtension(display_, &opcode, &event_base_, &error_base, &major, &minor)) {
      return;
    }
    XkbDescPtr core = XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd);
    if (core == nullptr) return;
    core_device_ = core->device_spec;
    XkbFreeKeyboard(core, 0, True);
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
    XSync(display_, False);
  }
  ~ChangeCounter() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  int Count() {
    if (display_ == nullptr) return -1;
    XSync(display_, False);
    int changes = 0;
    while (XPending(display_) > 0) {
      XkbEvent event;
      XNextEvent(display_, &event.core);
      changes += event.type == event_base_ && event.any.device == core_device_ ? 1 : 0;
    }
    return changes;
  }

 private:
  Display* display_;
  int event_base_ = 0;
  unsigned int core_device_ = 0;
};

void LockGroup(int group) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned int>(group));
  XCloseDisplay(display);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool step = false;
  bool count_changes = false;
  int group = -1;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--step") {
      step = true;
    } else if (arg == "--count-changes") {
      count_changes = true;
    } else if (arg == "--group" && i + 1 < argc) {
      group = std::atoi(argv[++i]);
    } else {
      files.push_back(argv[i]);
    }
  }
  parleon::fakes::FakeBoxes boxes;
  boxes.while_open = [&] { std::printf("error: %s\n", boxes.errors.back().c_str()); };
  if (group >= 0) LockGroup(group);
  std::optional<ChangeCounter> counter;
  if (count_changes) counter.emplace();
  parleon::QtTimerFactory timers;
  parleon::x11::X11KeySender sender(timers, boxes);
  sender.SetIdleHandler([] { QCoreApplication::exit(0); });
  for (const char* file : files) {
    std::string go;
    if (step && !std::getline(std::cin, go)) return 1;
    sender.Send(ReadFile(file));
    QCoreApplication::exec();
    std::fflush(stdout);
  }
  if (counter) std::printf("changes %d\n", counter->Count());
  std::fflush(stdout);
  return 0;
}
