#include "platform/x11/x11_key_state.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <array>
#include <vector>

#include "platform/x11/keymap_view.h"
#include "platform/x11/x_connection.h"

namespace parleon::x11 {

class X11KeyState::Watch {
 public:
  Watch() : display_(connection_.display()) {
    if (display_ == nullptr) return;
    XErrorTrap trap;
    int opcode = 0;
    int error_base = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &xkb_event_base_, &error_base, &major, &minor)) {
      return;
    }
    const unsigned int changes = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(display_, XkbUseCoreKbd, changes, changes);
    LookUpF12();
  }

  bool IsF12Down() {
    if (connection_.lost() || display_ == nullptr) return false;
    XErrorTrap trap;
    std::array<char, 32> keys{};
    XQueryKeymap(display_, keys.data());
    if (connection_.lost()) return false;
    if (KeymapChanged()) LookUpF12();
    for (int keycode : f12_keycodes_) {
      if ((keys[keycode / 8] >> (keycode % 8)) & 1) return true;
    }
    return false;
  }

 private:
  // Reads only what the last reply brought in with it, so that the poll costs one round trip.
  bool KeymapChanged() {
    bool changed = false;
    while (!connection_.lost() && XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      changed = changed || event.type == xkb_event_base_ || event.type == MappingNotify;
    }
    return changed;
  }

  void LookUpF12() {
    XkbDescPtr keymap = XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd);
    if (keymap == nullptr) return;
    f12_keycodes_ = KeycodesOf(*keymap, XK_F12);
    XkbFreeKeyboard(keymap, 0, True);
  }

  XConnection connection_;
  Display* display_ = nullptr;
  int xkb_event_base_ = 0;
  std::vector<int> f12_keycodes_;
};

X11KeyState::X11KeyState() : watch_(std::make_unique<Watch>()) {}

X11KeyState::~X11KeyState() = default;

bool X11KeyState::IsF12Down() { return watch_->IsF12Down(); }

}  // namespace parleon::x11
