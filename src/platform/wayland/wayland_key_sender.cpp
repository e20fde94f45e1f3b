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

// Quiet after a keymap before its first key: an X11 target under Xwayland garbles keys that
// come within a few milliseconds of its keymap.
constexpr int kQuietAfterKeymapMs = 20;
// Keys sent in one go, and the pause after them: about 2,000 characters a second. Sent without
// pauses, thousands of keys fill the target's socket while it is busy, and the compositor drops it.
constexpr std::size_t kKeysPerStep = 8;
constexpr int kPauseBetweenStepsMs = 4;
// While the compositor has not read all we sent.
constexpr int kUnsentRetryMs = 1;

}  // namespace

WaylandKeySender::WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard, TimerFactory& timers,
                                   Boxes& boxes)
    : SteppedKeySender(timers, boxes), keyboard_(std::move(keyboard)) {}

WaylandKeySender::~WaylandKeySender() { FinishAtOnce(); }

TypingSteps WaylandKeySender::Type(std::string keys, TypingRun& run) {
  const std::vector<KeymapStretch> stretches = PlanKeymaps(ReadKeySyntax(keys));
  bool sent = !lost_;
  for (const KeymapStretch& stretch : stretches) {
    if (!sent || run.stopped) break;
    sent = keyboard_->UploadKeymap(KeymapText(stretch.characters)) && keyboard_->Flush();
    if (sent && !run.closing) co_yield kQuietAfterKeymapMs;
    for (std::size_t from = 0; sent && !run.stopped && from < stretch.keys.size();
         from += kKeysPerStep) {
      const std::size_t to = std::min(stretch.keys.size(), from + kKeysPerStep);
      for (std::size_t at = from; at < to; ++at) keyboard_->Tap(stretch.keys[at]);
      sent = keyboard_->Flush();
      if (sent && !run.closing) co_yield kPauseBetweenStepsMs;
    }
  }
  while (sent && keyboard_->Unsent() && !run.closing) {
    co_yield kUnsentRetryMs;
    sent = keyboard_->Flush();
  }
  if (!sent) {
    lost_ = true;
    run.failures.push_back(kConnectionLostText);
  }
}

}  // namespace parleon::wayland
