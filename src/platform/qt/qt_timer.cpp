/*
 * Drives a QTimer that runs only while the timer is enabled and its interval is positive, so the
 * interval and the enabled state can be set in either order.
 */
#include "platform/qt/qt_timer.h"

namespace parleon {

QtTimer::QtTimer(TimerPrecision precision) {
  timer_.setTimerType(precision == TimerPrecision::kCoarse ? Qt::CoarseTimer : Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (handler_) handler_();
  });
}

void QtTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  if (enabled_) Restart();
}

void QtTimer::SetEnabled(bool enabled) {
  // Enabling a timer that is already enabled leaves its countdown alone, whereas SetInterval
  // starts it afresh.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void QtTimer::SetTickHandler(std::function<void()> handler) { handler_ = std::move(handler); }

void QtTimer::Restart() {
  // A QTimer with the interval 0 would tick at every pass of the event loop.
  if (enabled_ && interval_ > 0) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

std::unique_ptr<Timer> QtTimerFactory::MakeTimer(TimerPrecision precision) {
  return std::make_unique<QtTimer>(precision);
}

}  // namespace parleon
