#include "platform/x11/x11_key_state.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/common/latched_key.h"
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
    HearRawKeys();
  }

  // The key map tells a held F12; the raw events tell a tap that began and ended since the
  // poll before, which the key map no longer shows.
  bool IsF12Down() {
    if (connection_.lost() || display_ == nullptr) return false;
    XErrorTrap trap;
    std::array<char, 32> keys{};
    XQueryKeymap(display_, keys.data());
    if (connection_.lost()) return false;
    ReadEvents();  // the reply came after every event sent before it
    const bool held = std::ranges::any_of(
        f12_keycodes_, [&](int keycode) { return (keys[keycode / 8] >> (keycode % 8)) & 1; });
    // The key map outranks the events on the key held now: a release on a keycode that no
    // longer carries F12 would otherwise leave it held for ever. A press heard stays.
    if (!held) f12_.Release();
    return f12_.PollDown() || held;
  }

 private:
  // Asks for every key press and release of the master keyboards, whichever window has the
  // focus and without a grab; a server without XInput 2.1 leaves the key map alone to tell.
  void HearRawKeys() {
    int event_base = 0;
    int error_base = 0;
    if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event_base, &error_base)) {
      return;
    }
    int major = 2;
    int minor = 1;  // raw events reach every client that asked, even while a key is grabbed
    if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 1)) {
      return;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawKeyPress);
    XISetMask(bits.data(), XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  }

  // Reads only what the last reply brought in with it, so that the poll costs one round trip.
  // The sender's changes of spare keys come as bursts of notifications: F12 is looked up again
  // once a burst is over, before a key event needs it.
  void ReadEvents() {
    bool keymap_changed = false;
    while (!connection_.lost() && XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == xkb_event_base_ || event.type == MappingNotify) {
        keymap_changed = true;
      } else if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_) {
        if (std::exchange(keymap_changed, false)) LookUpF12();
        ReadRawKey(event.xcookie);
      }
    }
    if (keymap_changed) LookUpF12();
  }

  void ReadRawKey(XGenericEventCookie& cookie) {
    if (!XGetEventData(display_, &cookie)) return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    if (std::ranges::find(f12_keycodes_, raw->detail) != f12_keycodes_.end()) {
      cookie.evtype == XI_RawKeyPress ? f12_.Press() : f12_.Release();
    }
    XFreeEventData(display_, &cookie);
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
  int xi_opcode_ = -1;
  std::vector<int> f12_keycodes_;
  LatchedKey f12_;
};

X11KeyState::X11KeyState() : watch_(std::make_unique<Watch>()) {}

X11KeyState::~X11KeyState() = default;

bool X11KeyState::IsF12Down() { return watch_->IsF12Down(); }

}  // namespace parleon::x11
