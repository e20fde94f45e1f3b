/*
 * Cleans up over a connection of its own, first the held keys through XTEST, then the recorded
 * spare keycodes through XKB. The sender wrapper reaches that cleanup from its timer and from Send
 * by one function, so whichever comes first does the work and the other finds nothing left to run.
 */
#include "platform/x11/killed_run.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <utility>

#include "platform/x11/spare_keymap.h"
#include "platform/x11/x_connection.h"

namespace parleon::x11 {

void UndoWhatAKilledRunLeft() {
  XConnection connection;
  Display* display = connection.display();
  if (display == nullptr) return;
  XErrorTrap trap;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return;
  std::array<char, 32> keys{};
  XQueryKeymap(display, keys.data());
  for (int keycode = 0; keycode < 256; ++keycode) {
    // One bit per keycode: keycode 50 is bit 2 of byte 6.
    if ((keys[keycode / 8] >> (keycode % 8)) & 1) {
      XTestFakeKeyEvent(display, static_cast<unsigned int>(keycode), False, CurrentTime);
    }
  }
  XSync(display, False);
  int opcode = 0;
  // XTEST's version is still in these, and the XKB query takes them as input.
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  if (XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) {
    GiveBackRecordedSpareKeys(display);
  }
}

UndoKilledRunFirst::UndoKilledRunFirst(std::unique_ptr<KeySender> sender, TimerFactory& timers,
                                       std::function<void()> undo)
    : sender_(std::move(sender)), timer_(timers.MakeTimer()), undo_(std::move(undo)) {
  timer_->SetTickHandler([this] { UndoOnce(); });
  timer_->SetInterval(1);  // the shortest a timer takes: due once the event loop runs
  timer_->SetEnabled(true);
}

void UndoKilledRunFirst::Send(std::string_view keys) {
  UndoOnce();
  sender_->Send(keys);
}

void UndoKilledRunFirst::UndoOnce() {
  timer_->SetEnabled(false);
  // The member is emptied before the call, so even a call back into here could not run it twice.
  if (std::function<void()> undo = std::exchange(undo_, {})) undo();
}

}  // namespace parleon::x11
