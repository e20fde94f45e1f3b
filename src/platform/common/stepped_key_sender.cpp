#include "platform/common/stepped_key_sender.h"

#include <algorithm>
#include <string>
#include <utility>

namespace parleon {
namespace {

// The shortest wait, a turn of the event loop between two steps. The first step waits for one
// too, so that Send never types, nor opens a box, inside its caller.
constexpr int kTurnMs = 1;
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
  step_timer_->SetInterval(kTurnMs);
  step_timer_->SetEnabled(true);
}

void SteppedKeySender::RunStep() {
  // A stopped run goes on, so that it puts back what it changed.
  if (paused_ && !run_.stopped && paused_()) {
    step_timer_->SetInterval(kPausedCheckMs);
    return;
  }
  if (const std::optional<int> wait = steps_->Next()) {
    // Turns after turns go by the timer's own period: left alone, it ticks again one turn after
    // this tick was due, so the step's own time counts within the turn and a late tick does not
    // push the next ones back. (Set afresh, each turn counted from the step's end, and a busy
    // event loop, whose every wake-up rounds what is left of a wait up to a whole millisecond,
    // made a turn a third longer.) Longer waits give the target time for what the step sent, so
    // they count from now.
    const int wait_ms = std::max(*wait, kTurnMs);
    if (wait_ms != kTurnMs || step_timer_->Interval() != kTurnMs) step_timer_->SetInterval(wait_ms);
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
