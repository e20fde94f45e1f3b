#include "platform/x11/x11_key_state.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/common/hotkey_keysym.h"
#include "platform/common/latched_key.h"
#include "platform/x11/keymap_view.h"
#include "platform/x11/x_connection.h"

namespace parleon::x11 {
namespace {

// The keysyms of the keys that give each modifier the hotkey may ask for.
constexpr std::array<KeySym, 2> kCtrlKeysyms = {XK_Control_L, XK_Control_R};
constexpr std::array<KeySym, 4> kAltKeysyms = {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R};
constexpr std::array<KeySym, 2> kShiftKeysyms = {XK_Shift_L, XK_Shift_R};
// X11 keycodes run from 8 to 255; the key map has a bit for each of 0 to 255.
constexpr int kKeycodes = 256;

}  // namespace

class X11KeyState::Watch {
 public:
  Watch() : connection_([this](Display* display) { SetUp(display); }) {}

  // False without a connection or when no key of the current keymap gives the key or one of
  // its modifiers; the key watched before is kept then. The key watched already needs no
  // connection yet: the first poll opens it.
  bool SetHotkey(const Hotkey& hotkey) {
    if (!connection_.Opened() && hotkey == hotkey_) return true;
    if (connection_.Open().lost() || display_ == nullptr) return false;
    XErrorTrap trap;
    const Hotkey before = std::exchange(hotkey_, hotkey);
    LookUpKeys();
    const bool heard = !key_keycodes_.empty() && (!hotkey.ctrl || !ctrl_keycodes_.empty()) &&
                       (!hotkey.alt || !alt_keycodes_.empty()) &&
                       (!hotkey.shift || !shift_keycodes_.empty());
    if (heard) {
      key_ = LatchedKey();
      return true;
    }
    hotkey_ = before;
    LookUpKeys();
    return false;
  }

  // The key map tells a held key and its modifiers; the raw events tell a tap that began and
  // ended since the poll before, which the key map no longer shows, with the modifiers held at
  // its press: a short tap of Ctrl+F9 has often let go of Ctrl too by the poll.
  bool IsHotkeyDown() {
    if (connection_.Open().lost() || display_ == nullptr) return false;
    XErrorTrap trap;
    std::array<char, kKeycodes / 8> keys_now{};
    XQueryKeymap(display_, keys_now.data());
    if (connection_.Open().lost()) return false;
    ReadEvents();  // the reply came after every event sent before it
    // The key map outranks the events on the keys held now: a release on a keycode that no
    // longer carries a key would otherwise leave it held for ever. A press heard stays.
    held_keys_ = keys_now;
    const bool held = AnyHeld(key_keycodes_);
    if (!held) key_.Release();
    return key_.PollDown() || (held && ModifiersHeld());
  }

 private:
  // Without the keyboard extension no key is looked up, so none can be heard.
  void SetUp(Display* display) {
    display_ = display;
    int opcode = 0;
    int error_base = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &xkb_event_base_, &error_base, &major, &minor)) {
      return;
    }
    const unsigned int changes = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(display_, XkbUseCoreKbd, changes, changes);
    LookUpKeys();
    HearRawKeys();
  }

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
  // The sender's changes of spare keys come as bursts of notifications: the key is looked up again
  // once a burst is over, before a key event needs it.
  void ReadEvents() {
    bool keymap_changed = false;
    while (!connection_.Open().lost() && XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == xkb_event_base_ || event.type == MappingNotify) {
        keymap_changed = true;
      } else if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_) {
        if (std::exchange(keymap_changed, false)) LookUpKeys();
        ReadRawKey(event.xcookie);
      }
    }
    if (keymap_changed) LookUpKeys();
  }

  void ReadRawKey(XGenericEventCookie& cookie) {
    if (!XGetEventData(display_, &cookie)) return;
    const int keycode = static_cast<const XIRawEvent*>(cookie.data)->detail;
    const bool pressed = cookie.evtype == XI_RawKeyPress;
    SetHeld(keycode, pressed);
    if (std::ranges::find(key_keycodes_, keycode) != key_keycodes_.end()) {
      if (!pressed) {
        key_.Release();
      } else if (ModifiersHeld()) {
        key_.Press();
      }
    }
    XFreeEventData(display_, &cookie);
  }

  void SetHeld(int keycode, bool held) {
    if (keycode < 0 || keycode >= kKeycodes) return;
    const int bit = 1 << (keycode % 8);
    char& byte = held_keys_[keycode / 8];
    byte = static_cast<char>(held ? byte | bit : byte & ~bit);
  }

  bool AnyHeld(const std::vector<int>& keycodes) const {
    return std::ranges::any_of(
        keycodes, [&](int keycode) { return (held_keys_[keycode / 8] >> (keycode % 8)) & 1; });
  }

  bool ModifiersHeld() const {
    return (!hotkey_.ctrl || AnyHeld(ctrl_keycodes_)) && (!hotkey_.alt || AnyHeld(alt_keycodes_)) &&
           (!hotkey_.shift || AnyHeld(shift_keycodes_));
  }

  void LookUpKeys() {
    XkbDescPtr keymap = XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd);
    if (keymap == nullptr) return;
    key_keycodes_ = KeycodesOf(*keymap, XStringToKeysym(HotkeyKeysymName(hotkey_.key).c_str()));
    ctrl_keycodes_ = KeycodesOfAny(*keymap, kCtrlKeysyms);
    alt_keycodes_ = KeycodesOfAny(*keymap, kAltKeysyms);
    shift_keycodes_ = KeycodesOfAny(*keymap, kShiftKeysyms);
    XkbFreeKeyboard(keymap, 0, True);
  }

  static std::vector<int> KeycodesOfAny(const XkbDescRec& keymap, std::span<const KeySym> keysyms) {
    std::vector<int> keycodes;
    for (KeySym keysym : keysyms)
      std::ranges::copy(KeycodesOf(keymap, keysym), std::back_inserter(keycodes));
    return keycodes;
  }

  LazyXConnection connection_;
  Display* display_ = nullptr;  // set once the connection is open
  int xkb_event_base_ = 0;
  int xi_opcode_ = -1;
  Hotkey hotkey_;
  std::vector<int> key_keycodes_, ctrl_keycodes_, alt_keycodes_, shift_keycodes_;
  // Which keycodes are down: as the key map showed them at the last poll, moved on by the raw
  // events read since.
  std::array<char, kKeycodes / 8> held_keys_{};
  LatchedKey key_;
};

X11KeyState::X11KeyState() : watch_(std::make_unique<Watch>()) {}

X11KeyState::~X11KeyState() = default;

bool X11KeyState::SetHotkey(const Hotkey& hotkey) { return watch_->SetHotkey(hotkey); }

bool X11KeyState::IsHotkeyDown() { return watch_->IsHotkeyDown(); }

}  // namespace parleon::x11
