#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/timer.h"

namespace parleon::fakes {

class FakeClock;

// A timer that ticks on a FakeClock, with the toolkit timer's rules.
class FakeTimer : public Timer {
 public:
  FakeTimer(FakeClock& clock, TimerPrecision precision);
  ~FakeTimer() override;
  void SetInterval(int milliseconds) override;
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetTickHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  // When the next tick is due, in clock milliseconds; nullopt when the timer will not tick.
  std::optional<std::int64_t> Due() const { return due_; }
  // The precision it was made with; the fake clock keeps every timer exact.
  TimerPrecision Precision() const { return precision_; }

 private:
  friend class FakeClock;
  void Schedule();

  FakeClock& clock_;
  TimerPrecision precision_;
  int interval_ = 0;
  bool enabled_ = false;
  std::optional<std::int64_t> due_;
  std::function<void()> handler_;
};

// Virtual time for timers: nothing ticks until the test advances the clock.
class FakeClock : public TimerFactory {
 public:
  std::unique_ptr<Timer> MakeTimer(TimerPrecision precision) override;

  std::int64_t Now() const { return now_; }
  // Runs every tick due up to now + milliseconds, in time order, then sets the time there.
  void Advance(std::int64_t milliseconds);
  // Runs the next due tick, whenever it is; returns false when no timer will tick.
  bool RunNextTick();
  // Every timer made by this clock and still alive, in order of making.
  const std::vector<FakeTimer*>& Timers() const { return timers_; }

 private:
  friend class FakeTimer;
  FakeTimer* NextDue() const;
  void Fire(FakeTimer& timer);

  std::int64_t now_ = 0;
  std::vector<FakeTimer*> timers_;
};

}  // namespace parleon::fakes
