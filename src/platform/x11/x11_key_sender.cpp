#include "platform/x11/x11_key_sender.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/x11/key_events.h"
#include "platform/x11/keymap_view.h"
#include "platform/x11/keysyms.h"
#include "platform/x11/spare_batches.h"
#include "platform/x11/target_ping.h"
#include "platform/x11/target_profile.h"
#include "platform/x11/x_connection.h"
#include "text/key_syntax.h"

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
constexpr std::string_view kConnectionLostText =
    "Typing stopped: the connection to the X display was lost.";
constexpr std::string_view kNoSpareKeycodeText =
    "Some characters could not be typed: the keyboard has no free key to put them on.";
constexpr std::string_view kRemapFailedText =
    "Some characters could not be typed: the keyboard mapping could not be changed.";

// A client reads a changed keymap when it comes to the change's notification (or to the first
// key after it), so the free keycodes keep their keysyms until the target has come that far. A
// target that answers its pings, as many in a row as its profile asks for, has; other targets
// get time to work through the keys of the batch before, which come first in their queue. Every
// target gets a last margin for an input method that translates keys in a process of its own.
constexpr auto kPingTimeout = std::chrono::milliseconds(1000);
constexpr auto kTargetPause = std::chrono::milliseconds(40);
constexpr auto kTargetPausePerKey = std::chrono::microseconds(500);
// Answers are taken for this long in one step: an idle target answers within a fraction of it.
constexpr auto kPingStep = std::chrono::milliseconds(2);
constexpr int kPingPollMs = 1;

// Keys pressed in one step: few enough that the event loop is back within a few milliseconds.
constexpr std::size_t kStrokesPerStep = 100;
constexpr int kBetweenStepsMs = 1;

bool IsDown(const std::array<char, 32>& keys, int keycode) {
  return (keys[keycode / 8] >> (keycode % 8)) & 1;
}

}  // namespace

// The connection, its keymap and the steps of typing one message.
class X11KeySender::Typist {
 public:
  Typist();
  ~Typist();
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  // Types the keys into the focused window, in steps; the failures met go into `run`.
  TypingSteps Type(std::vector<char32_t> keys, TypingRun& run);

 private:
  // The user's modifiers, put aside while a message is typed.
  struct SetAside {
    std::vector<int> released_keys;
    unsigned int unlatched = 0;
    unsigned int unlocked = 0;
    std::uint32_t active = 0;  // what stays in effect all the same
    int group = 0;
  };

  std::optional<std::string_view> Unusable() const;
  bool RefreshKeymap();
  SetAside SetUserModifiersAside();
  void PutUserModifiersBack(const SetAside& set_aside);
  TypingSteps TypeInBatches(std::vector<char32_t> keys, KeymapView view,
                            std::vector<std::string_view>& failures, const TypingRun& run);
  bool MapSpares(std::span<const SpareKey> mapped, std::span<const SpareKey> wanted);
  TypingSteps SendFirstKey(const ModifierKeys& modifier_keys, const TypingRun& run);
  TypingSteps WaitForTarget(std::size_t strokes, const TypingRun& run);
  void Press(std::span<const Stroke> strokes, const ModifierKeys& modifier_keys);
  void FakeKeyEvent(int keycode, bool press);
  std::array<char, 32> KeysDown();
  std::uint32_t NumLockMask() const;

  XConnection connection_;
  Display* display_ = nullptr;
  bool xtest_ = false;
  bool xkb_ = false;
  int xkb_event_base_ = 0;
  XkbDescPtr keymap_ = nullptr;
  bool keymap_stale_ = true;
  std::optional<TargetPing> ping_;
  TargetProfile target_;                    // of the window typed into
  std::size_t key_events_unconfirmed_ = 0;  // sent since the target last caught up
};

X11KeySender::Typist::Typist() : display_(connection_.display()) {
  if (display_ == nullptr) return;
  XErrorTrap trap;
  ping_.emplace(display_);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  xtest_ = XTestQueryExtension(display_, &event_base, &error_base, &major, &minor);
  int opcode = 0;
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  xkb_ = XkbQueryExtension(display_, &opcode, &xkb_event_base_, &error_base, &major, &minor);
  if (xkb_) {
    const unsigned int changes = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(display_, XkbUseCoreKbd, changes, changes);
  }
}

X11KeySender::Typist::~Typist() {
  if (keymap_ != nullptr) XkbFreeKeyboard(keymap_, 0, True);
}

std::optional<std::string_view> X11KeySender::Typist::Unusable() const {
  if (connection_.open_failure() == OpenFailure::kNoDisplay) return kNoDisplayText;
  if (connection_.open_failure() == OpenFailure::kWaylandOnly) return kWaylandOnlyText;
  if (connection_.lost()) return kConnectionLostText;
  if (!xtest_) return kNoXTestText;
  if (!xkb_) return kNoKeyboardExtensionText;
  return std::nullopt;
}

TypingSteps X11KeySender::Typist::Type(std::vector<char32_t> keys, TypingRun& run) {
  if (const auto failure = Unusable()) {
    run.failures.push_back(*failure);
    co_return;
  }
  if (keys.empty()) co_return;
  if (!RefreshKeymap()) {
    run.failures.push_back(kConnectionLostText);
    co_return;
  }
  target_ = ProfileOfFocus(display_);
  const SetAside set_aside = SetUserModifiersAside();
  std::vector<std::string_view> failures;
  co_yield TypeInBatches(std::move(keys), ViewKeymap(*keymap_, set_aside.group, set_aside.active),
                         failures, run);
  PutUserModifiersBack(set_aside);
  XFlush(display_);
  run.failures = connection_.lost() ? std::vector{kConnectionLostText} : failures;
}

// Types the keys the keymap has directly, and the others from spare keycodes, batch by batch,
// a few keys a step. The spare keycodes are given back once the target has had time for the
// last batch, also when the typing is stopped.
TypingSteps X11KeySender::Typist::TypeInBatches(std::vector<char32_t> keys, KeymapView view,
                                                std::vector<std::string_view>& failures,
                                                const TypingRun& run) {
  std::vector<std::optional<std::uint32_t>> missing;
  for (char32_t key : keys) {
    const bool on_keymap = view.keys.contains(key);
    missing.push_back(on_keymap ? std::nullopt : std::optional(KeysymForCharacter(key)));
  }
  const bool any_missing =
      std::ranges::any_of(missing, [](const auto& keysym) { return keysym.has_value(); });
  const auto spares = std::span(view.spare_keycodes)
                          .first(std::min(view.spare_keycodes.size(), target_.max_spare_keys));
  if (any_missing && spares.empty()) failures.push_back(kNoSpareKeycodeText);
  std::vector<SpareKey> mapped;
  std::size_t begin = 0;
  std::size_t typed = 0;  // since the last keymap change
  const auto levels = static_cast<int>(view.spare_level_mods.size());
  bool first_change = true;
  for (const SpareBatch& batch : PlanSpareBatches(missing, spares, levels)) {
    if (connection_.lost()) co_return;  // nothing can be given back any more
    if (run.stopped) break;
    bool spares_ready = true;
    if (!batch.keys.empty()) {
      if (std::exchange(first_change, false) && target_.needs_first_key) {
        co_yield SendFirstKey(view.modifier_keys, run);
      }
      if (!mapped.empty()) co_yield WaitForTarget(std::exchange(typed, 0), run);
      // A stop during the wait leaves only the spare keycodes to give back.
      const auto wanted = run.stopped ? std::span<const SpareKey>() : std::span(batch.keys);
      spares_ready = MapSpares(mapped, wanted);
      if (!spares_ready) failures.push_back(kRemapFailedText);
      mapped.assign(wanted.begin(), wanted.end());
      if (run.stopped) break;
    }
    std::vector<Stroke> strokes;
    for (std::size_t i = begin; i < batch.end; ++i) {
      if (!missing[i]) {
        strokes.push_back(view.keys.at(keys[i]));
        continue;
      }
      const auto spare = std::ranges::find(batch.keys, *missing[i], &SpareKey::keysym);
      if (spares_ready && spare != batch.keys.end()) {
        strokes.push_back({spare->keycode, view.spare_level_mods[spare->level]});
      }
    }
    for (std::size_t from = 0; from < strokes.size(); from += kStrokesPerStep) {
      if (from > 0) co_yield kBetweenStepsMs;
      if (run.stopped) break;
      const std::size_t count = std::min(kStrokesPerStep, strokes.size() - from);
      Press(std::span(strokes).subspan(from, count), view.modifier_keys);
      typed += count;
    }
    begin = batch.end;
  }
  if (mapped.empty()) co_return;
  co_yield WaitForTarget(typed, run);
  if (!MapSpares(mapped, {})) failures.push_back(kRemapFailedText);
}

// Takes in the notifications that came since the last message; the keymap is read again when
// one of them says it changed (another layout, or the free keycodes given back).
bool X11KeySender::Typist::RefreshKeymap() {
  while (!connection_.lost() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == xkb_event_base_ || event.type == MappingNotify) keymap_stale_ = true;
  }
  if (connection_.lost()) return false;
  if (keymap_ != nullptr && !keymap_stale_) return true;
  XkbDescPtr fresh =
      XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  if (fresh == nullptr) return false;
  // Changes then reach the core keyboard and every keyboard attached to it (the XTest one too),
  // so that no device switch brings the old mapping back.
  fresh->device_spec = XkbUseCoreKbd;
  if (keymap_ != nullptr) XkbFreeKeyboard(keymap_, 0, True);
  keymap_ = fresh;
  keymap_stale_ = false;
  return true;
}

std::array<char, 32> X11KeySender::Typist::KeysDown() {
  std::array<char, 32> keys{};
  XQueryKeymap(display_, keys.data());
  return keys;
}

std::uint32_t X11KeySender::Typist::NumLockMask() const {
  std::uint32_t mask = 0;
  for (int keycode : KeycodesOf(*keymap_, XK_Num_Lock)) mask |= ModifiersOf(*keymap_, keycode);
  return mask;
}

// Releases the modifier keys the user holds and lifts latches and locks but Num Lock's, so the
// message's own levels decide each character's case. A key held on another device may not be
// released; what stays in effect is taken into account when keys are chosen.
X11KeySender::Typist::SetAside X11KeySender::Typist::SetUserModifiersAside() {
  SetAside set_aside;
  XkbStateRec state{};
  XkbGetState(display_, XkbUseCoreKbd, &state);
  const std::uint32_t kept = LockMask | NumLockMask();
  const std::array<char, 32> down = KeysDown();
  for (int keycode = keymap_->min_key_code; keycode <= keymap_->max_key_code; ++keycode) {
    if (!IsDown(down, keycode) || (ModifiersOf(*keymap_, keycode) & ~kept) == 0) continue;
    FakeKeyEvent(keycode, false);
    set_aside.released_keys.push_back(keycode);
  }
  set_aside.unlatched = state.latched_mods;
  set_aside.unlocked = state.locked_mods & ~NumLockMask();
  if (set_aside.unlatched != 0) XkbLatchModifiers(display_, XkbUseCoreKbd, set_aside.unlatched, 0);
  if (set_aside.unlocked != 0) XkbLockModifiers(display_, XkbUseCoreKbd, set_aside.unlocked, 0);
  const bool changed =
      !set_aside.released_keys.empty() || set_aside.unlatched != 0 || set_aside.unlocked != 0;
  if (changed) {
    const std::array<char, 32> still_down = KeysDown();
    std::erase_if(set_aside.released_keys,
                  [&](int keycode) { return IsDown(still_down, keycode); });
    XkbGetState(display_, XkbUseCoreKbd, &state);
  }
  set_aside.active = state.mods;
  set_aside.group = state.group;
  return set_aside;
}

void X11KeySender::Typist::PutUserModifiersBack(const SetAside& set_aside) {
  for (int keycode : set_aside.released_keys) FakeKeyEvent(keycode, true);
  if (set_aside.unlocked != 0) {
    XkbLockModifiers(display_, XkbUseCoreKbd, set_aside.unlocked, set_aside.unlocked);
  }
  if (set_aside.unlatched != 0) {
    XkbLatchModifiers(display_, XkbUseCoreKbd, set_aside.unlatched, set_aside.unlatched);
  }
}

// Gives the free keycodes of `mapped` back and puts the keysyms of `wanted` on theirs, in one
// change of the keymap. A keycode with one keysym has it on both levels, so that no modifier can
// change its case. True when the server took the change.
bool X11KeySender::Typist::MapSpares(std::span<const SpareKey> mapped,
                                     std::span<const SpareKey> wanted) {
  if (mapped.empty() && wanted.empty()) return true;
  if (!CanCarrySpareKeys(*keymap_)) return false;
  int first = INT_MAX;
  int last = INT_MIN;
  for (const SpareKey& key : mapped) {
    XkbSymMapRec& map = keymap_->map->key_sym_map[key.keycode];
    map.group_info = XkbSetGroupInfo(0, XkbWrapIntoRange, 0);
    map.width = 0;
    first = std::min(first, key.keycode);
    last = std::max(last, key.keycode);
  }
  bool resized = true;
  for (const SpareKey& key : wanted) {
    KeySym* syms = XkbResizeKeySyms(keymap_, key.keycode, 2);
    if (syms == nullptr) {
      resized = false;
      continue;
    }
    if (key.level == 0) syms[1] = key.keysym;
    syms[key.level] = key.keysym;
    XkbSymMapRec& map = keymap_->map->key_sym_map[key.keycode];
    map.kt_index[0] = XkbTwoLevelIndex;
    map.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
    map.width = 2;
    first = std::min(first, key.keycode);
    last = std::max(last, key.keycode);
  }
  XErrorTrap trap;
  XkbMapChangesRec changes{};
  // The key types go along unchanged: some servers (Xwayland 22) check the widths of new
  // symbols only against types sent in the same request, and refuse every change without them.
  changes.changed = XkbKeyTypesMask | XkbKeySymsMask;
  changes.num_types = keymap_->map->num_types;
  changes.first_key_sym = static_cast<KeyCode>(first);
  changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
  XkbChangeMap(display_, keymap_, &changes);
  XSync(display_, False);
  return resized && trap.errors() == 0 && !connection_.lost();
}

// Shift alone, which types nothing, for a target that hears of keymap changes only once it has
// been sent a key; the change waits until the target has taken it in.
TypingSteps X11KeySender::Typist::SendFirstKey(const ModifierKeys& modifier_keys,
                                               const TypingRun& run) {
  const int shift = modifier_keys[0];
  if (shift == 0) co_return;
  FakeKeyEvent(shift, true);
  FakeKeyEvent(shift, false);
  co_yield WaitForTarget(0, run);
}

// Waits until the target has taken in the keys sent so far, `strokes` of them since the last
// wait.
TypingSteps X11KeySender::Typist::WaitForTarget(std::size_t strokes, const TypingRun& run) {
  XSync(display_, False);
  const std::size_t wanted = PingsToCatchUp(target_, std::exchange(key_events_unconfirmed_, 0));
  std::size_t answered = 0;
  if (ping_->Send()) {
    auto deadline = std::chrono::steady_clock::now() + kPingTimeout;
    while (answered < wanted && !run.closing && !connection_.lost() &&
           std::chrono::steady_clock::now() < deadline) {
      const auto step_end = std::chrono::steady_clock::now() + kPingStep;
      while (answered < wanted && ping_->Answered(step_end)) {
        deadline = std::chrono::steady_clock::now() + kPingTimeout;
        if (++answered < wanted) ping_->SendAgain();
      }
      if (answered < wanted) co_yield kPingPollMs;
    }
    ping_->Finish();
  }
  const auto pause =
      answered == wanted ? kTargetPause : kTargetPause + kTargetPausePerKey * strokes;
  co_yield static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(pause).count());
}

void X11KeySender::Typist::Press(std::span<const Stroke> strokes,
                                 const ModifierKeys& modifier_keys) {
  for (const KeyEvent& event : PlanKeyEvents(strokes, modifier_keys)) {
    FakeKeyEvent(event.keycode, event.press);
  }
  XFlush(display_);  // the keys go out before the event loop runs again
}

void X11KeySender::Typist::FakeKeyEvent(int keycode, bool press) {
  XTestFakeKeyEvent(display_, static_cast<unsigned int>(keycode), press, CurrentTime);
  ++key_events_unconfirmed_;
}

X11KeySender::X11KeySender(TimerFactory& timers, Boxes& boxes)
    : SteppedKeySender(timers, boxes), typist_(std::make_unique<Typist>()) {}

X11KeySender::~X11KeySender() { FinishAtOnce(); }

TypingSteps X11KeySender::Type(std::string keys, TypingRun& run) {
  TypingSteps steps = typist_->Type(ReadKeySyntax(keys), run);
  for (;;) {
    std::optional<int> wait;
    {
      XErrorTrap trap;  // set for each step alone: the event loop runs other X clients between
      wait = steps.Next();
    }
    if (!wait) break;
    co_yield *wait;
  }
  std::vector<std::string_view> unreported;
  for (std::string_view failure : run.failures) {
    if (reported_.insert(failure).second) unreported.push_back(failure);
  }
  run.failures = std::move(unreported);
}

}  // namespace parleon::x11
