#pragma once

namespace parleon {

// Toggles asked for from outside, read by the F12 poll as presses of the key. Each one reads as
// down to one poll and up to the next (the poll toggles when it finds the key up again), so every
// toggle that was taken toggles once, however close together they came.
class QueuedToggles {
 public:
  // At most this many wait for the poll; more would go on toggling long after they were asked.
  static constexpr int kMaxWaiting = 4;

  // Queues one toggle; false, and nothing queued, when kMaxWaiting already wait.
  bool Add() {
    if (waiting_ == kMaxWaiting) return false;
    ++waiting_;
    return true;
  }
  // Whether this poll reads the key down: down for the oldest waiting toggle, then up for the
  // poll after it, which runs that toggle.
  bool PollDown() {
    if (down_) {
      down_ = false;
    } else if (waiting_ > 0) {
      --waiting_;
      down_ = true;
    }
    return down_;
  }

 private:
  int waiting_ = 0;
  bool down_ = false;
};

}  // namespace parleon
