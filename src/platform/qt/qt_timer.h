#pragma once

#include <QTimer>

#include "platform/timer.h"

namespace parleon {

// A Timer over a precise QTimer: the coarse default shifts each tick by up to 5 %.
class QtTimer : public Timer {
 public:
  QtTimer();
  void SetInterval(int milliseconds) override;
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetTickHandler(std::function<void()> handler) override;

 private:
  // Starts the countdown afresh when the timer should tick, stops it otherwise.
  void Restart();

  QTimer timer_;
  int interval_ = 0;
  bool enabled_ = false;
  std::function<void()> handler_;
};

class QtTimerFactory : public TimerFactory {
 public:
  std::unique_ptr<Timer> MakeTimer() override;
};

}  // namespace parleon
