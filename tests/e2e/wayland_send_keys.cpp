// Types files into the focused window through the program's Wayland key sender, one Send per
// file, and ends once all is typed.
//
// usage: parleon_wayland_send_keys FILE...
// Every error box the sender shows is printed as a line "error: TEXT"; without a virtual
// keyboard it prints "no virtual keyboard" and ends with status 1.

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fakes/fakes.h"
#include "platform/qt/qt_timer.h"
#include "platform/wayland/sway_front_window.h"
#include "platform/wayland/wayland_key_sender.h"
#include "platform/x11/focus_catch_up.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::unique_ptr<parleon::wayland::VirtualKeyboard> keyboard =
      parleon::wayland::VirtualKeyboard::Open();
  if (!keyboard) {
    std::printf("no virtual keyboard\n");
    return 1;
  }
  parleon::fakes::FakeBoxes boxes;
  boxes.while_open = [&] {
    std::printf("error: %s\n", boxes.errors.back().c_str());
    std::fflush(stdout);
  };
  parleon::QtTimerFactory timers;
  parleon::wayland::WaylandKeySender sender(
      std::move(keyboard), parleon::wayland::SwayFrontWindow::ForSession(), timers, boxes,
      parleon::wayland::InputMethod::Open(), parleon::x11::FocusCatchUp::Open());
  for (int i = 1; i < argc; ++i) sender.Send(ReadFile(argv[i]));
  sender.SetIdleHandler([] { QCoreApplication::quit(); });
  return QCoreApplication::exec();
}
