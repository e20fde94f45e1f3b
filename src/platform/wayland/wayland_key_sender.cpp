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

// How often an awaited answer is looked for, and how long a compositor may take to give it.
constexpr int kAnswerPollMs = 1;
constexpr int kAnswerDeadlineMs = 2000;

}  // namespace

WaylandKeySender::WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard, TimerFactory& timers,
                                   Boxes& boxes)
    : SteppedKeySender(timers, boxes), keyboard_(std::move(keyboard)) {}

WaylandKeySender::~WaylandKeySender() { FinishAtOnce(); }

TypingSteps WaylandKeySender::Type(std::string keys, TypingRun& run) {
  const std::vector<KeymapStretch> stretches = PlanKeymaps(ReadKeySyntax(keys));
  bool sent = !lost_;
  std::size_t keys_on_keymap = 0;  // typed with the keymap the target has
  for (const KeymapStretch& stretch : stretches) {
    if (!sent || run.stopped) break;
    if (keys_on_keymap > 0 && !run.closing) co_yield pace_.QuietBeforeKeymapMs(keys_on_keymap);
    sent = keyboard_->UploadKeymap(KeymapText(stretch.characters)) && keyboard_->Flush();
    co_yield AwaitAnswer(sent, run);
    if (sent && !run.closing) co_yield pace_.QuietAfterKeymapMs();
    keys_on_keymap = 0;
    while (sent && !run.stopped && keys_on_keymap < stretch.keys.size()) {
      const std::size_t to = std::min(stretch.keys.size(), keys_on_keymap + pace_.BatchKeys());
      for (; keys_on_keymap < to; ++keys_on_keymap) keyboard_->Tap(stretch.keys[keys_on_keymap]);
      sent = keyboard_->Flush();
      co_yield AwaitAnswer(sent, run);
    }
  }
  if (!sent) {
    lost_ = true;
    run.failures.push_back(kConnectionLostText);
  }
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
