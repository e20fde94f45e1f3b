#pragma once

#include <functional>
#include <memory>

namespace parleon {

// How closely a timer keeps its interval.
enum class TimerPrecision {
  kPrecise,  // to the millisecond; the system may run a fine timer for it while it is enabled
  kCoarse,   // within 5 % of the interval, so that the system can bundle its wake-ups
};

// An invisible repeating timer on the user-interface thread. Each tick is due one interval after
// the one before was due, however long the handler of that one ran.
class Timer {
 public:
  virtual ~Timer() = default;
  // Sets the interval in milliseconds; on an enabled timer the countdown starts afresh.
  virtual void SetInterval(int milliseconds) = 0;
  // The interval last set; 0 for a new timer.
  virtual int Interval() const = 0;
  // Enables or disables ticking; a timer ticks only while enabled with an interval above 0.
  // Disabling keeps the interval.
  virtual void SetEnabled(bool enabled) = 0;
  // Whether the timer is enabled; false for a new timer.
  virtual bool Enabled() const = 0;
  // The handler run at every tick, replacing any earlier one.
  virtual void SetTickHandler(std::function<void()> handler) = 0;
};

// Makes timers, so that tests can run them on a fake clock.
class TimerFactory {
 public:
  virtual ~TimerFactory() = default;
  // A new timer of that precision: disabled, interval 0, no handler.
  virtual std::unique_ptr<Timer> MakeTimer(TimerPrecision precision = TimerPrecision::kPrecise) = 0;
};

}  // namespace parleon
