/*
 * Drives timers from a virtual time that moves only when a test asks. Timers enlist themselves
 * with their clock, which picks the earliest due one, moves the time to its due moment and runs
 * its handler. The clock must outlive its timers, since their destructor still reaches into its
 * list.
 */
#include "fakes/fake_clock.h"

#include <algorithm>

namespace parleon::fakes {

FakeTimer::FakeTimer(FakeClock& clock, TimerPrecision precision)
    : clock_(clock), precision_(precision) {
  clock_.timers_.push_back(this);
}

FakeTimer::~FakeTimer() { std::erase(clock_.timers_, this); }

void FakeTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Schedule();
}

void FakeTimer::SetEnabled(bool enabled) {
  // Enabling a running timer again must not restart its period, whereas SetInterval does.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Schedule();
}

void FakeTimer::Schedule() {
  if (enabled_ && interval_ > 0) {
    due_ = clock_.now_ + interval_;
  } else {
    due_.reset();
  }
}

std::unique_ptr<Timer> FakeClock::MakeTimer(TimerPrecision precision) {
  return std::make_unique<FakeTimer>(*this, precision);
}

FakeTimer* FakeClock::NextDue() const {
  FakeTimer* next = nullptr;
  for (FakeTimer* timer : timers_) {
    // The strict comparison lets the timer made first win a tie.
    if (timer->due_ && (next == nullptr || *timer->due_ < *next->due_)) next = timer;
  }
  return next;
}

void FakeClock::Fire(FakeTimer& timer) {
  now_ = *timer.due_;
  timer.Schedule();  // the next period; a handler that sets the interval reschedules again
  if (timer.handler_) timer.handler_();
}

void FakeClock::Advance(std::int64_t milliseconds) {
  const std::int64_t end = now_ + milliseconds;
  // Looked up afresh after each tick, as a handler may reschedule or destroy timers. With interval
  // 10, Advance(25) from 0 ticks at 10 and 20.
  for (FakeTimer* next = NextDue(); next != nullptr && *next->due_ <= end; next = NextDue()) {
    Fire(*next);
  }
  now_ = std::max(now_, end);  // a tick handler may have advanced the clock itself
}

bool FakeClock::RunNextTick() {
  FakeTimer* next = NextDue();
  if (next == nullptr) return false;
  Fire(*next);
  return true;
}

}  // namespace parleon::fakes
