#include "platform/common/stepped_key_sender.h"

#include <algorithm>
#include <string>
#include <utility>

namespace parleon {
namespace {

// The first step waits for the event loop too, so that Send never types, nor opens a box, inside
// its caller.
constexpr int kFirstStepMs = 1;
// How often a paused typing asks whether it may go on.
constexpr int kPausedCheckMs = 50;

}  // namespace

SteppedKeySender::SteppedKeySender(TimerFactory& timers, Boxes& boxes)
    : boxes_(boxes), step_timer_(timers.MakeTimer()) {
  step_timer_->SetTickHandler([this] { RunStep(); });
}

SteppedKeySender::~SteppedKeySender() = default;

void SteppedKeySender::Send(std::string_view keys) {
  if (Typing()) {
    waiting_.emplace_back(keys);
    return;
  }
  Begin(std::string(keys));
}

void SteppedKeySender::Stop() {
  waiting_.clear();
  if (steps_) run_.stopped = true;
}

void SteppedKeySender::FinishAtOnce() {
  waiting_.clear();
  step_timer_->SetEnabled(false);
  run_.stopped = true;
  run_.closing = true;
  if (steps_) {
    while (steps_->Next()) {
    }
  }
  steps_.reset();
}

void SteppedKeySender::Begin(std::string keys) {
  run_ = TypingRun{};
  steps_.emplace(Type(std::move(keys), run_));
  step_timer_->SetInterval(kFirstStepMs);
  step_timer_->SetEnabled(true);
}

void SteppedKeySender::RunStep() {
  // A stopped run goes on, so that it puts back what it changed.
  if (paused_ && !run_.stopped && paused_()) {
    step_timer_->SetInterval(kPausedCheckMs);
    return;
  }
  if (const std::optional<int> wait = steps_->Next()) {
    step_timer_->SetInterval(std::max(*wait, 1));
    return;
  }
  step_timer_->SetEnabled(false);
  steps_.reset();
  End();
}

// Shows the message's failures not shown before, then types what waits its turn or tells that
// all is typed.
void SteppedKeySender::End() {
  for (std::string_view settled : run_.settled) {
    if (const auto found = shown_.find(settled); found != shown_.end()) shown_.erase(found);
  }
  showing_failures_ = true;
  for (std::string_view failure : run_.failures) {
    if (shown_.emplace(failure).second) boxes_.ShowError(failure);
  }
  showing_failures_ = false;
  if (!waiting_.empty()) {
    std::string next = std::move(waiting_.front());
    waiting_.pop_front();
    Begin(std::move(next));
    return;
  }
  if (idle_handler_) idle_handler_();
}

}  // namespace parleon
