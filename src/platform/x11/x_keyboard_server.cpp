/*
 * Types through an X server: it reads the keyboard's state and keymap with XKB and sends key
 * events with XTEST, over a connection of its own. The first Unusable() opens that connection and
 * runs SetUp(), which fills the members the other methods use unchecked, so it has to come first
 * and find no problem. SetUserModifiersAside() records in set_aside_ what it lets go, and
 * PutUserModifiersBack() restores from that record. Keymap notices queue up on the connection
 * until TakeNotifications() reads them, for KeymapChanged() or around the program's own reads and
 * changes of the keymap.
 */
#include "platform/x11/x_keyboard_server.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <vector>

#include "platform/x11/keymap_view.h"
#include "platform/x11/spare_keymap.h"
#include "platform/x11/target_input.h"
#include "platform/x11/target_ping.h"
#include "platform/x11/x_connection.h"

namespace parleon::x11 {
namespace {

constexpr std::string_view kNoDisplayText =
    "Cannot type: no X display could be opened. Parleon types into the windows of an X11 "
    "session.";
constexpr std::string_view kWaylandOnlyText =
    "Cannot type: this Wayland session gives Parleon no access to an X display. Parleon can "
    "type only into X11 windows; start it in an X11 session.";
constexpr std::string_view kNoXTestText =
    "Cannot type: the X server does not offer the XTEST extension that typing needs.";
constexpr std::string_view kNoKeyboardExtensionText =
    "Cannot type: the X server does not offer the keyboard extension (XKB) that typing needs.";

// The server reports the keys as 256 bits, eight keycodes to a byte with the lowest in bit 0.
// Keycode 38 is bit 6 of byte 4.
bool IsDown(const std::array<char, 32>& keys, int keycode) {
  return (keys[keycode / 8] >> (keycode % 8)) & 1;
}

// Num Lock has no fixed modifier bit in X, so it is looked up from the keys that carry it; with no
// such key the mask is 0.
std::uint32_t NumLockMask(const XkbDescRec& keymap) {
  std::uint32_t mask = 0;
  for (int keycode : KeycodesOf(keymap, XK_Num_Lock)) mask |= ModifiersOf(keymap, keycode);
  return mask;
}

// Every Xlib call runs inside an XErrorTrap: the event loop runs other X clients between them.
class XKeyboardServer : public KeyboardServer {
 public:
  XKeyboardServer();

  std::optional<std::string_view> Unusable() const override;
  TargetProfile FocusProfile() override;
  TypingModifiers SetUserModifiersAside() override;
  void PutUserModifiersBack() override;
  std::optional<KeymapView> ReadKeymap(std::span<const SpareKey> ours,
                                       const TypingModifiers& modifiers) override;
  bool KeymapChanged() override;
  bool RemapSpares(std::span<const SpareKey> mapped, std::span<const SpareKey> wanted) override;
  void SendKeyEvent(int keycode, bool press) override;
  void Flush() override;
  void Sync() override;
  bool Ping() override;
  void PingAgain() override;
  bool PingAnswered(int wait_ms) override;
  void EndPing() override;
  bool WatchFocusInput() override;
  std::optional<std::size_t> FocusInputUnread() override;
  std::optional<bool> FocusClientIdle() override;
  bool InputMethodServerRuns() override;
  std::int64_t NowMs() const override;

 private:
  // The user's modifiers, put aside while a message is typed.
  struct SetAside {
    // Keycodes whose faked release took effect; a key that stayed down is dropped from the list,
    // so that it is not pressed a second time.
    std::vector<int> released_keys;
    unsigned int unlatched = 0;
    unsigned int unlocked = 0;
  };

  void SetUp(Display* display);
  bool TakeNotifications();
  std::array<char, 32> KeysDown();

  // Opened by the first Unusable(), which the sender asks before anything else.
  mutable LazyXConnection connection_;
  // Null until SetUp() runs, which happens only when the display could be opened.
  Display* display_ = nullptr;
  bool xtest_ = false;
  bool xkb_ = false;
  int xkb_event_base_ = 0;
  // Built in SetUp(), as both need the open display. Declared after connection_, so they are
  // destroyed before it closes the display.
  std::optional<TargetPing> ping_;
  std::optional<TargetInput> input_;
  SetAside set_aside_;
};

// The callback merely stores this. It runs at the first Open(), when the members declared after
// connection_ have been initialised; run from here, its results would be overwritten by their
// initialisers.
XKeyboardServer::XKeyboardServer() : connection_([this](Display* display) { SetUp(display); }) {}

void XKeyboardServer::SetUp(Display* display) {
  display_ = display;
  ping_.emplace(display_);
  input_.emplace(display_);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  xtest_ = XTestQueryExtension(display_, &event_base, &error_base, &major, &minor);
  int opcode = 0;
  // XkbQueryExtension() reads these two as the version the client wants, and the XTEST query above
  // has just used the same variables for its own version.
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  xkb_ = XkbQueryExtension(display_, &opcode, &xkb_event_base_, &error_base, &major, &minor);
  if (xkb_) {
    // Passed both as the bits to affect and as their values, so these two kinds of notice are
    // switched on and the others stay as they are.
    const unsigned int changes = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(display_, XkbUseCoreKbd, changes, changes);
  }
}

std::optional<std::string_view> XKeyboardServer::Unusable() const {
  // The order of the checks matters: without a connection SetUp() has not run, and xtest_ and xkb_
  // are false merely for that reason. Testing them first would blame an extension when there is no
  // display at all.
  const XConnection& connection = connection_.Open();
  if (connection.open_failure() == OpenFailure::kNoDisplay) return kNoDisplayText;
  if (connection.open_failure() == OpenFailure::kWaylandOnly) return kWaylandOnlyText;
  if (connection.lost()) return kConnectionLostText;
  if (!xtest_) return kNoXTestText;
  if (!xkb_) return kNoKeyboardExtensionText;
  return std::nullopt;
}

TargetProfile XKeyboardServer::FocusProfile() {
  XErrorTrap trap;
  return ProfileOfFocus(display_);
}

// Takes in the events that came; true when one of them says that the keymap changed.
bool XKeyboardServer::TakeNotifications() {
  bool changed = false;
  // XPending() sends what is buffered and does not wait for events, so the loop ends once the
  // queue is empty. The connection is looked at again on each round because reading from it can be
  // what shows it is lost.
  while (!connection_.Open().lost() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    // XKB events share a single event type, equal to the extension's event base, and SetUp() asked
    // for keymap notices alone, so the subtype need not be looked at. MappingNotify is the core
    // protocol's notice, which clients get without asking. Events of other types are dropped.
    if (event.type == xkb_event_base_ || event.type == MappingNotify) changed = true;
  }
  return changed;
}

std::array<char, 32> XKeyboardServer::KeysDown() {
  std::array<char, 32> keys{};
  XQueryKeymap(display_, keys.data());
  return keys;
}

// A key held on another device may not be released; what stays in effect is told, so that keys
// are chosen with it.
TypingModifiers XKeyboardServer::SetUserModifiersAside() {
  XErrorTrap trap;
  // Starts a new record; a second call before PutUserModifiersBack() would forget what the first
  // one let go.
  set_aside_ = {};
  const Keymap keymap = FetchKeymap(display_);
  XkbStateRec state{};
  XkbGetState(display_, XkbUseCoreKbd, &state);
  // Without a keymap there is no telling which keys are modifiers, so nothing is put aside and the
  // state is told as it is.
  if (!keymap) return {state.group, state.mods};
  const std::uint32_t num_lock = NumLockMask(*keymap);
  // Holding down a lock key is harmless to the typing, so these keys are not released. With Num
  // Lock on bit 16, kept is 2 | 16 = 18: a Shift key (1) leaves 1 after masking and is released,
  // while Caps Lock (2) and a letter key (0) leave 0 and are skipped.
  const std::uint32_t kept = LockMask | num_lock;
  const std::array<char, 32> down = KeysDown();
  for (int keycode = keymap->min_key_code; keycode <= keymap->max_key_code; ++keycode) {
    if (!IsDown(down, keycode) || (ModifiersOf(*keymap, keycode) & ~kept) == 0) continue;
    XTestFakeKeyEvent(display_, static_cast<unsigned int>(keycode), False, CurrentTime);
    set_aside_.released_keys.push_back(keycode);
  }
  set_aside_.unlatched = state.latched_mods;
  // A locked Num Lock stays on and is told in the result, while Caps Lock and other locks are
  // turned off.
  set_aside_.unlocked = state.locked_mods & ~num_lock;
  if (set_aside_.unlatched != 0)
    XkbLatchModifiers(display_, XkbUseCoreKbd, set_aside_.unlatched, 0);
  if (set_aside_.unlocked != 0) XkbLockModifiers(display_, XkbUseCoreKbd, set_aside_.unlocked, 0);
  const bool changed =
      !set_aside_.released_keys.empty() || set_aside_.unlatched != 0 || set_aside_.unlocked != 0;
  if (changed) {
    // The server handles requests in order, so this answer already reflects the releases above and
    // no sync is needed. Without a change the state read at the start still holds.
    const std::array<char, 32> still_down = KeysDown();
    std::erase_if(set_aside_.released_keys,
                  [&](int keycode) { return IsDown(still_down, keycode); });
    XkbGetState(display_, XkbUseCoreKbd, &state);
  }
  return {state.group, state.mods};
}

void XKeyboardServer::PutUserModifiersBack() {
  XErrorTrap trap;
  for (int keycode : set_aside_.released_keys) {
    XTestFakeKeyEvent(display_, static_cast<unsigned int>(keycode), True, CurrentTime);
  }
  if (set_aside_.unlocked != 0) {
    // The first mask picks the bits to change and the second gives their values: the same mask
    // twice sets them, where the 0 in SetUserModifiersAside() cleared them.
    XkbLockModifiers(display_, XkbUseCoreKbd, set_aside_.unlocked, set_aside_.unlocked);
  }
  if (set_aside_.unlatched != 0) {
    XkbLatchModifiers(display_, XkbUseCoreKbd, set_aside_.unlatched, set_aside_.unlatched);
  }
  // An emptied record makes a second call do nothing, so no key is pressed twice.
  set_aside_ = {};
}

std::optional<KeymapView> XKeyboardServer::ReadKeymap(std::span<const SpareKey> ours,
                                                      const TypingModifiers& modifiers) {
  XErrorTrap trap;
  TakeNotifications();  // what they told is in the keymap read now
  const Keymap keymap = FetchKeymap(display_);
  if (!keymap) return std::nullopt;
  // What a killed run left is free too: the next change gives it back.
  std::vector<SpareKey> free_keys = RecordedSpareKeys(display_);
  // Spare keys already mapped by us are taken out of the fetched copy along with the recorded
  // ones, so the view treats them as unused.
  free_keys.insert(free_keys.end(), ours.begin(), ours.end());
  ForgetSpareKeys(*keymap, free_keys);
  return ViewKeymap(*keymap, modifiers.group, modifiers.active);
}

bool XKeyboardServer::KeymapChanged() {
  XErrorTrap trap;
  // Taking the notices in uses them up: a change is reported once, and not at all if ReadKeymap()
  // has read the events since.
  return TakeNotifications();
}

// The server is held for the change, so that nobody else's change comes between the keymap
// read and the one written.
bool XKeyboardServer::RemapSpares(std::span<const SpareKey> mapped,
                                  std::span<const SpareKey> wanted) {
  if (mapped.empty() && wanted.empty()) return true;
  XErrorTrap trap;
  // While the grab lasts the server handles no other client's requests, so the ungrab must follow
  // whether or not the change worked.
  XGrabServer(display_);
  const bool changed = ChangeSpareKeys(display_, mapped, wanted);
  XUngrabServer(display_);
  // Sends the ungrab, which would otherwise sit in the buffer, and waits for the server, so that
  // errors of the change are counted before trap.errors() is read.
  XSync(display_, False);
  TakeNotifications();  // of this change
  return changed && trap.errors() == 0 && !connection_.Open().lost();
}

void XKeyboardServer::SendKeyEvent(int keycode, bool press) {
  XErrorTrap trap;
  // This argument is a delay in milliseconds; CurrentTime is 0, so the event is due at once. The
  // request may wait in Xlib's buffer until Flush(), Sync() or another call sends it.
  XTestFakeKeyEvent(display_, static_cast<unsigned int>(keycode), press, CurrentTime);
}

void XKeyboardServer::Flush() {
  XErrorTrap trap;
  XFlush(display_);
}

void XKeyboardServer::Sync() {
  XErrorTrap trap;
  // Unlike Flush(), this waits until the server has handled the requests. False keeps the events
  // that came, so keymap notices are still there for TakeNotifications().
  XSync(display_, False);
}

bool XKeyboardServer::Ping() {
  XErrorTrap trap;
  return ping_->Send();
}

void XKeyboardServer::PingAgain() {
  XErrorTrap trap;
  ping_->SendAgain();
}

bool XKeyboardServer::PingAnswered(int wait_ms) {
  XErrorTrap trap;
  // The wait becomes a fixed deadline on the steady clock, so a change of the system time does not
  // stretch or cut it.
  return ping_->Answered(std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms));
}

void XKeyboardServer::EndPing() {
  XErrorTrap trap;
  ping_->Finish();
}

bool XKeyboardServer::WatchFocusInput() {
  XErrorTrap trap;
  return input_->Watch();
}

std::optional<std::size_t> XKeyboardServer::FocusInputUnread() { return input_->Unread(); }

std::optional<bool> XKeyboardServer::FocusClientIdle() { return input_->Idle(); }

// Input method servers list themselves on the root window (a list left by one that ended counts
// too: the cost is only a longer wait).
bool XKeyboardServer::InputMethodServerRuns() {
  XErrorTrap trap;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // True asks for the atom only if it exists. If no client has ever named it, no list can be there
  // and the property need not be read.
  const Atom servers = XInternAtom(display_, "XIM_SERVERS", True);
  if (servers == None) return false;
  XGetWindowProperty(display_, DefaultRootWindow(display_), servers, 0, 1, False, XA_ATOM, &type,
                     &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  // One item is asked for, as it is enough to know that the list is not empty. A failed read or a
  // property of another type leaves count at 0.
  return count > 0;
}

std::int64_t XKeyboardServer::NowMs() const {
  // The steady clock has no tie to the time of day, so only differences between two readings mean
  // anything.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::unique_ptr<KeyboardServer> ConnectKeyboardServer() {
  return std::make_unique<XKeyboardServer>();
}

}  // namespace parleon::x11
