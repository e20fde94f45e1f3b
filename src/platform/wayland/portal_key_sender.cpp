#include "platform/wayland/portal_key_sender.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kPortalFailedText =
    "Parleon could not type: the desktop's remote-desktop portal is missing, did not allow "
    "typing, or stopped answering.";

// While the session starts (on some desktops the user is asked first).
constexpr int kStartPollMs = 10;
// One character's press and release in one go, then a pause. kwin's portal loses Shift (it stays
// down) when a character's press and release come apart, and drops keys sent in a stream.
constexpr std::size_t kEventsPerStep = 2;
constexpr int kPauseBetweenStepsMs = 2;
// Sent and not yet answered: the next character waits until the portal has answered all.
constexpr std::size_t kMostUnanswered = 0;
constexpr int kAnswerPollMs = 1;

}  // namespace

PortalKeySender::PortalKeySender(std::unique_ptr<KeysymKeyboard> keyboard, TimerFactory& timers,
                                 Boxes& boxes)
    : SteppedKeySender(timers, boxes), keyboard_(std::move(keyboard)) {}

PortalKeySender::~PortalKeySender() { FinishAtOnce(); }

TypingSteps PortalKeySender::Type(std::string keys, TypingRun& run) {
  using Readiness = KeysymKeyboard::Readiness;
  const std::vector<KeysymEvent> events = PortalKeyEvents(ReadKeySyntax(keys));
  while (!run.stopped && keyboard_->Ready() == Readiness::kStarting) co_yield kStartPollMs;
  bool sent = keyboard_->Ready() != Readiness::kFailed;
  for (std::size_t from = 0; sent && !run.stopped && from < events.size(); from += kEventsPerStep) {
    const std::size_t to = std::min(events.size(), from + kEventsPerStep);
    for (std::size_t at = from; sent && at < to; ++at) sent = keyboard_->Send(events[at]);
    while (sent && keyboard_->Unanswered() > kMostUnanswered && !run.closing) {
      co_yield kAnswerPollMs;
    }
    if (sent && !run.closing) co_yield kPauseBetweenStepsMs;
  }
  while (sent && keyboard_->Unanswered() > 0 && !run.closing) co_yield kAnswerPollMs;
  if (!sent || keyboard_->Ready() == Readiness::kFailed) run.failures.push_back(kPortalFailedText);
}

}  // namespace parleon::wayland
