#include "platform/wayland/wayland_key_sender.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/wayland/keymap_plan.h"
#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kConnectionLostText =
    "Typing stopped: the connection to the Wayland compositor was lost.";

constexpr std::string_view kTargetStuckText =
    "Typing stopped: the window with the focus has stopped taking keys.";

// How often an awaited answer is looked for, and how long a compositor may take to give it.
constexpr int kAnswerPollMs = 1;
constexpr int kAnswerDeadlineMs = 2000;
// How long the kind of the focused window may take to come, after the keymap's answer.
constexpr int kFocusDeadlineMs = 20;
// How long a target that has stopped reading its keys is waited for.
constexpr int kTargetDeadlineMs = 10000;

}  // namespace

WaylandKeySender::WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard,
                                   std::unique_ptr<FocusedWindow> focus, TimerFactory& timers,
                                   Boxes& boxes)
    : SteppedKeySender(timers, boxes), keyboard_(std::move(keyboard)), focus_(std::move(focus)) {}

WaylandKeySender::~WaylandKeySender() { FinishAtOnce(); }

TypingSteps WaylandKeySender::Type(std::string keys, TypingRun& run) {
  const std::vector<KeymapStretch> stretches = PlanKeymaps(ReadKeySyntax(keys));
  bool sent = !lost_;
  const bool asked = focus_ != nullptr && focus_->Ask();
  for (const KeymapStretch& stretch : stretches) {
    if (!sent || run.stopped) break;
    if (const int quiet_ms = pace_.QuietBeforeKeymapMs(keys_on_keymap_);
        keys_on_keymap_ > 0 && quiet_ms > 0 && !run.closing) {
      co_yield quiet_ms;
    }
    sent = keyboard_->UploadKeymap(KeymapText(stretch.characters)) && keyboard_->Flush();
    keys_on_keymap_ = 0;
    co_yield AwaitAnswer(sent, run);
    if (&stretch == &stretches.front()) co_yield AwaitFocus(asked, run);
    if (const int quiet_ms = pace_.QuietAfterKeymapMs(); sent && quiet_ms > 0 && !run.closing) {
      co_yield quiet_ms;
    }
    std::size_t typed = 0;
    while (sent && !run.stopped && typed < stretch.keys.size()) {
      bool stuck = false;
      co_yield AwaitTarget(stuck, run);
      if (stuck) {
        run.failures.push_back(kTargetStuckText);
        co_return;
      }
      if (run.stopped) break;
      const std::size_t to = std::min(stretch.keys.size(), typed + pace_.BatchKeys());
      for (; typed < to; ++typed) keyboard_->Tap(stretch.keys[typed]);
      keys_on_keymap_ = typed;
      sent = keyboard_->Flush();
      co_yield AwaitAnswer(sent, run);
    }
  }
  if (!sent) {
    lost_ = true;
    run.failures.push_back(kConnectionLostText);
  }
  run.settled.push_back(kTargetStuckText);
}

TypingSteps WaylandKeySender::AwaitTarget(bool& stuck, const TypingRun& run) {
  for (int waited_ms = 0; focus_ != nullptr && !run.stopped && !run.closing &&
                          KeyPace::TargetBehind(focus_->UnreadBytes());
       waited_ms += kAnswerPollMs) {
    if (waited_ms >= kTargetDeadlineMs) {
      stuck = true;
      co_return;
    }
    co_yield kAnswerPollMs;
  }
}

TypingSteps WaylandKeySender::AwaitFocus(bool asked, const TypingRun& run) {
  std::optional<bool> x11 = asked ? focus_->IsX11() : std::nullopt;
  for (int waited_ms = 0; asked && !x11 && waited_ms < kFocusDeadlineMs && !run.closing;
       waited_ms += kAnswerPollMs) {
    co_yield kAnswerPollMs;
    x11 = focus_->IsX11();
  }
  pace_.SetX11Target(x11.value_or(true));
}

// Waits at least once, so that no two batches go out in one step.
TypingSteps WaylandKeySender::AwaitAnswer(bool& sent, const TypingRun& run) {
  bool refused = keyboard_->Unsent();
  std::optional<double> answer_ms;
  for (int waited_ms = 0; sent && !run.closing; waited_ms += kAnswerPollMs) {
    co_yield kAnswerPollMs;
    if ((answer_ms = keyboard_->AnswerMs())) break;
    sent = waited_ms < kAnswerDeadlineMs && keyboard_->Flush();  // what the socket did not take
    refused = refused || keyboard_->Unsent();
  }
  if (refused) pace_.Refused();
  if (answer_ms) pace_.Answered(*answer_ms);
}

}  // namespace parleon::wayland
