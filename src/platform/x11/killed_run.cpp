#include "platform/x11/killed_run.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <array>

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
    if ((keys[keycode / 8] >> (keycode % 8)) & 1) {
      XTestFakeKeyEvent(display, static_cast<unsigned int>(keycode), False, CurrentTime);
    }
  }
  XSync(display, False);
  int opcode = 0;
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  if (XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) {
    GiveBackRecordedSpareKeys(display);
  }
}

}  // namespace parleon::x11
