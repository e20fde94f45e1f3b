#include "platform/x11/x11_key_sender.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/common/target_catch_up.h"
#include "platform/x11/keysyms.h"
#include "platform/x11/x_keyboard_server.h"
#include "text/key_syntax.h"

namespace parleon::x11 {
namespace {

constexpr std::string_view kNoSpareKeycodeText =
    "Some characters could not be typed: the keyboard has no free key to put them on.";
constexpr std::string_view kRemapFailedText =
    "Some characters could not be typed: the keyboard mapping could not be changed.";

// A client reads a changed keymap when it comes to the change's notification (or to the first
// key after it), so the free keycodes keep their keysyms until the target has come that far. A
// target that answers its pings, as many in a row as its profile asks for, has; so has one that
// has read every byte the server sent it and is back where it waits for input (a client may
// read on while it handles a key, in a round trip of its own, so having read is not enough).
// Other targets get time to work through the keys of the batch before, which come first in
// their queue. Every target that may have an input method server translate its keys in a
// process of its own gets a last margin for it (an input method reached over D-Bus is handed
// the character the target has already made of the key).
constexpr auto kTargetPause = std::chrono::milliseconds(40);
constexpr auto kTargetPausePerKey = std::chrono::microseconds(500);
// For a target seen to have handled its keys, with no input method server: the shortest wait.
constexpr auto kHandledPause = std::chrono::milliseconds(1);
// Answers are taken for this long in one step: an idle target answers within a fraction of it.
constexpr int kPingStepMs = 2;
constexpr int kPingPollMs = 1;

// Keys pressed in one step: few enough that the event loop is back within a few milliseconds.
constexpr std::size_t kStrokesPerStep = 100;
constexpr int kBetweenStepsMs = 1;

// Per key, the keysym it needs on a free keycode, or nullopt for one that a key of the view types.
std::vector<std::optional<std::uint32_t>> MissingKeysyms(std::span<const char32_t> keys,
                                                         const KeymapView& view) {
  std::vector<std::optional<std::uint32_t>> missing;
  for (char32_t key : keys) {
    const bool on_keymap = view.keys.contains(key);
    missing.push_back(on_keymap ? std::nullopt : std::optional(KeysymForCharacter(key)));
  }
  return missing;
}

// The strokes that type the keys of a batch, and the index of each stroke's key.
struct BatchStrokes {
  std::vector<Stroke> strokes;
  std::vector<std::size_t> keys;
};

// A key needing a free keycode is left out when the batch's keysyms could not be put on them.
BatchStrokes StrokesOf(std::span<const char32_t> keys,
                       std::span<const std::optional<std::uint32_t>> missing,
                       const SpareBatch& batch, const KeymapView& view, bool spares_ready) {
  BatchStrokes strokes;
  for (std::size_t i = 0; i < batch.end; ++i) {
    if (!missing[i]) {
      strokes.strokes.push_back(view.keys.at(keys[i]));
    } else if (const auto spare = std::ranges::find(batch.keys, *missing[i], &SpareKey::keysym);
               spares_ready && spare != batch.keys.end()) {
      strokes.strokes.push_back({spare->keycode, view.spare_level_mods[spare->level]});
    } else {
      continue;
    }
    strokes.keys.push_back(i);
  }
  return strokes;
}

}  // namespace

X11KeySender::X11KeySender(TimerFactory& timers, Boxes& boxes)
    : X11KeySender(ConnectKeyboardServer(), timers, boxes) {}

X11KeySender::X11KeySender(std::unique_ptr<KeyboardServer> server, TimerFactory& timers,
                           Boxes& boxes)
    : SteppedKeySender(timers, boxes), server_(std::move(server)) {}

X11KeySender::~X11KeySender() {
  FinishAtOnce();
  if (!mapped_.empty() && !server_->Unusable()) server_->RemapSpares(mapped_, {});
}

TypingSteps X11KeySender::Type(std::string text, TypingRun& run) {
  if (const auto failure = server_->Unusable()) {
    run.failures.push_back(*failure);
    co_return;
  }
  const std::vector<char32_t> keys = ReadKeySyntax(text);
  if (keys.empty()) co_return;
  target_ = server_->FocusProfile();
  input_method_elsewhere_ = server_->InputMethodServerRuns();
  const TypingModifiers modifiers = server_->SetUserModifiersAside();
  std::vector<std::string_view> failures;
  co_yield TypeInBatches(keys, modifiers, failures, run);
  server_->PutUserModifiersBack();
  server_->Flush();
  if (const auto failure = server_->Unusable()) failures = {*failure};
  if (std::ranges::find(failures, kTargetStoppedAnsweringText) == failures.end()) {
    run.settled.push_back(kTargetStoppedAnsweringText);
  }
  run.failures = std::move(failures);
}

// Types the keys the keymap has directly, and the others from free keycodes, batch by batch, a
// few keys a step. The keymap is read afresh for each batch, and again when someone else changes
// it in the middle of one, so that every key is typed with the layout in place. The free keycodes
// are given back once the target has taken the last batch, also when the typing is stopped.
TypingSteps X11KeySender::TypeInBatches(const std::vector<char32_t>& keys,
                                        const TypingModifiers& modifiers,
                                        std::vector<std::string_view>& failures,
                                        const TypingRun& run) {
  bool first_change = true;
  bool caught_up = false;  // with every key typed, as far as the target tells
  std::size_t typed = 0;   // strokes since the last wait
  for (std::size_t begin = 0; begin < keys.size() && !run.stopped && !server_->Unusable();) {
    const std::optional<KeymapView> view = server_->ReadKeymap(mapped_, modifiers);
    if (!view) {
      failures.push_back(kConnectionLostText);
      co_return;
    }
    const auto rest = std::span(keys).subspan(begin);
    const std::vector<std::optional<std::uint32_t>> missing = MissingKeysyms(rest, *view);
    const auto spares = std::span(view->spare_keycodes)
                            .first(std::min(view->spare_keycodes.size(), target_.max_spare_keys));
    const bool any_missing =
        std::ranges::any_of(missing, [](const auto& keysym) { return keysym.has_value(); });
    if (any_missing && spares.empty()) failures.push_back(kNoSpareKeycodeText);
    const auto levels = static_cast<int>(view->spare_level_mods.size());
    const SpareBatch batch = PlanSpareBatches(missing, spares, levels).front();
    bool spares_ready = true;
    if (!batch.keys.empty()) {
      const bool first_key = std::exchange(first_change, false) && target_.needs_first_key;
      if (first_key || (!mapped_.empty() && !caught_up)) {
        if (first_key) {
          co_yield SendFirstKey(view->modifier_keys[0], run, caught_up);
        } else {
          co_yield WaitForTarget(std::exchange(typed, 0), run, caught_up);
        }
        if (!mapped_.empty() && !caught_up) {
          failures.push_back(kTargetStoppedAnsweringText);
          co_return;
        }
        continue;  // the keymap is read again: it may have changed during the wait
      }
      // A stop during a wait leaves only the free keycodes to give back.
      const auto wanted = run.stopped ? std::span<const SpareKey>() : std::span(batch.keys);
      spares_ready = server_->RemapSpares(mapped_, wanted);
      if (!spares_ready) failures.push_back(kRemapFailedText);
      mapped_.assign(wanted.begin(), wanted.end());
      if (run.stopped) break;
    }
    const BatchStrokes strokes = StrokesOf(rest, missing, batch, *view, spares_ready);
    std::size_t next = begin + batch.end;
    for (std::size_t from = 0; from < strokes.strokes.size(); from += kStrokesPerStep) {
      if (from > 0) co_yield kBetweenStepsMs;
      if (run.stopped) break;
      if (from > 0 && server_->KeymapChanged()) {
        next = begin + strokes.keys[from];
        break;
      }
      const std::size_t count = std::min(kStrokesPerStep, strokes.strokes.size() - from);
      Press(std::span(strokes.strokes).subspan(from, count), view->modifier_keys);
      typed += count;
      caught_up = false;
    }
    begin = next;
  }
  if (mapped_.empty()) co_return;
  co_yield WaitForTarget(typed, run, caught_up);
  if (!caught_up) co_return;  // its keys wait in the target: the next message gives them back
  if (!server_->RemapSpares(mapped_, {})) failures.push_back(kRemapFailedText);
  mapped_.clear();
}

// Shift alone, which types nothing, for a target that hears of keymap changes only once it has
// been sent a key; the change waits until the target has taken it in.
TypingSteps X11KeySender::SendFirstKey(int shift_key, const TypingRun& run, bool& caught_up) {
  if (shift_key != 0) {
    SendKeyEvent(shift_key, true);
    SendKeyEvent(shift_key, false);
  }
  co_yield WaitForTarget(0, run, caught_up);
}

// Waits until the target has taken in the keys sent so far, `strokes` of them since the last
// wait. A target that takes pings, or whose input can be watched, and that leaves them
// unanswered or unread for kUnansweredLimitMs has not caught up; any other is given time instead.
TypingSteps X11KeySender::WaitForTarget(std::size_t strokes, const TypingRun& run,
                                        bool& caught_up) {
  server_->Sync();  // the server has handed the target every key sent
  const std::size_t wanted = PingsToCatchUp(target_, std::exchange(key_events_unconfirmed_, 0));
  caught_up = true;
  std::chrono::microseconds pause = kTargetPause + kTargetPausePerKey * strokes;
  if (server_->Ping()) {
    std::size_t answered = 0;
    co_yield WaitForAnswers(wanted, run, answered);
    caught_up = answered == wanted || run.closing || server_->Unusable().has_value();
    if (answered == wanted) pause = MarginOnceTaken();
  } else if (server_->WatchFocusInput()) {
    co_yield WaitUntilHandled(pause, run, caught_up);
  }
  if (!caught_up) co_return;
  co_yield static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(pause).count());
}

// Takes the answers to `wanted` pings in a row, the first one sent; stops early when the target
// leaves one unanswered for kUnansweredLimitMs.
TypingSteps X11KeySender::WaitForAnswers(std::size_t wanted, const TypingRun& run,
                                         std::size_t& answered) {
  std::int64_t last_answer = server_->NowMs();
  while (answered < wanted && !run.closing && !server_->Unusable()) {
    if (server_->NowMs() - last_answer >= kUnansweredLimitMs) break;
    while (answered < wanted && server_->PingAnswered(kPingStepMs)) {
      last_answer = server_->NowMs();
      if (++answered < wanted) server_->PingAgain();
    }
    if (answered < wanted) co_yield kPingPollMs;
  }
  server_->EndPing();
}

// Waits until the target has read everything the server sent it, then until it is back where it
// waits for input, for `pause` at most; `pause` becomes what is left to wait after that. A target
// that reads nothing for kUnansweredLimitMs has not caught up; one that has gone has nothing to
// read.
TypingSteps X11KeySender::WaitUntilHandled(std::chrono::microseconds& pause, const TypingRun& run,
                                           bool& caught_up) {
  std::int64_t last_read = server_->NowMs();
  for (std::optional<std::size_t> unread = server_->FocusInputUnread(); unread.value_or(0) > 0;) {
    if (run.closing || server_->Unusable()) co_return;
    if (server_->NowMs() - last_read >= kUnansweredLimitMs) {
      caught_up = false;
      co_return;
    }
    co_yield kPingPollMs;
    const std::optional<std::size_t> now_unread = server_->FocusInputUnread();
    if (now_unread.value_or(0) < *unread) last_read = server_->NowMs();
    unread = now_unread;
  }
  const std::int64_t give_up =
      server_->NowMs() + std::chrono::ceil<std::chrono::milliseconds>(pause).count();
  for (std::optional<bool> idle = server_->FocusClientIdle(); idle;
       idle = server_->FocusClientIdle()) {
    if (*idle) {
      pause = MarginOnceTaken();
      co_return;
    }
    if (server_->NowMs() >= give_up || run.closing || server_->Unusable()) {
      pause = {};
      co_return;
    }
    co_yield kPingPollMs;
  }
}

// The wait once the target has shown that it took its keys. Wine's count of answers was found
// exact under load with the margin on top: it keeps it.
std::chrono::microseconds X11KeySender::MarginOnceTaken() const {
  const bool counted = target_.pings_per_key_event > 0;
  return input_method_elsewhere_ || counted ? kTargetPause : kHandledPause;
}

void X11KeySender::Press(std::span<const Stroke> strokes, const ModifierKeys& modifier_keys) {
  for (const KeyEvent& event : PlanKeyEvents(strokes, modifier_keys)) {
    SendKeyEvent(event.keycode, event.press);
  }
  server_->Flush();  // the keys go out before the event loop runs again
}

void X11KeySender::SendKeyEvent(int keycode, bool press) {
  server_->SendKeyEvent(keycode, press);
  ++key_events_unconfirmed_;
}

}  // namespace parleon::x11
