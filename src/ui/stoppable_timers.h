#pragma once

#include <memory>

#include "platform/timer.h"

namespace parleon {

// Makes timers that all fall silent at once and for good. Closing the program stops every timer
// this way, even while one of their handlers still waits in a box further up the stack, where
// their owner cannot yet be destroyed.
class StoppableTimers : public TimerFactory {
 public:
  explicit StoppableTimers(TimerFactory& timers);
  std::unique_ptr<Timer> MakeTimer() override;
  // No timer made here ticks again.
  void StopAll();

 private:
  TimerFactory& timers_;
  std::shared_ptr<bool> stopped_;
};

}  // namespace parleon
