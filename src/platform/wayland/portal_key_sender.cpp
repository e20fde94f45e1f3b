#include "platform/wayland/portal_key_sender.h"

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
// Each event waits until the portal has answered the one before: calls in flight together reach
// the desktop in any order.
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
  // A stop comes into effect after a release: no key is left held.
  for (std::size_t at = 0; sent && at < events.size() && !(run.stopped && at % 2 == 0); ++at) {
    sent = keyboard_->Send(events[at]);
    while (sent && keyboard_->Unanswered() > 0 && !run.closing) co_yield kAnswerPollMs;
  }
  if (!sent || keyboard_->Ready() == Readiness::kFailed) run.failures.push_back(kPortalFailedText);
}

}  // namespace parleon::wayland
