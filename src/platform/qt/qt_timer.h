#pragma once

#include <QTimer>

#include "platform/timer.h"

namespace parleon {

// A Timer over a QTimer. Qt on Windows runs a precise one as a 1 ms multimedia timer, so a
// timer that need not be punctual should be coarse.
class QtTimer : public Timer {
 public:
  explicit QtTimer(TimerPrecision precision);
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
  std::unique_ptr<Timer> MakeTimer(TimerPrecision precision) override;
};

}  // namespace parleon
