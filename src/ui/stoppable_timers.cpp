/*
 * Wraps the timers of another factory so that one flag, shared by the factory and its timers,
 * silences them together. StopAll sets the flag, and from then on ticks skip their handlers.
 */
#include "ui/stoppable_timers.h"

#include <utility>

namespace parleon {
namespace {

class StoppableTimer : public Timer {
 public:
  StoppableTimer(std::unique_ptr<Timer> timer, std::shared_ptr<const bool> stopped)
      : timer_(std::move(timer)), stopped_(std::move(stopped)) {}
  void SetInterval(int milliseconds) override { timer_->SetInterval(milliseconds); }
  int Interval() const override { return timer_->Interval(); }
  // Once the flag is set, even SetEnabled(true) switches the timer off.
  void SetEnabled(bool enabled) override { timer_->SetEnabled(enabled && !*stopped_); }
  bool Enabled() const override { return timer_->Enabled(); }
  void SetTickHandler(std::function<void()> handler) override {
    timer_->SetTickHandler([stopped = stopped_, handler = std::move(handler)] {
      if (!*stopped) handler();
    });
  }

 private:
  std::unique_ptr<Timer> timer_;
  std::shared_ptr<const bool> stopped_;
};

}  // namespace

StoppableTimers::StoppableTimers(TimerFactory& timers)
    : timers_(timers), stopped_(std::make_shared<bool>(false)) {}

std::unique_ptr<Timer> StoppableTimers::MakeTimer() {
  return std::make_unique<StoppableTimer>(timers_.MakeTimer(), stopped_);
}

// Running timers stay enabled, so Enabled() may still answer true.
void StoppableTimers::StopAll() { *stopped_ = true; }

}  // namespace parleon
