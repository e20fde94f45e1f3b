#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace parleon::win32 {

// When the next step of typing may go to the target and how many keystrokes it holds. The
// system only queues keys, so each step waits until the target has taken the one before: then
// a stop leaves no more than one small step on its way, and a message has arrived whole once the
// wait after its last step is over. Steps grow while the target takes them quickly and shrink to
// what it takes in a short while when it is slow.
class TypingPace {
 public:
  // Keystrokes a step may hold: about what the target takes in kStepBudgetMs, which is what
  // may still arrive after a stop. Each step costs the target a little idle time, so fewer
  // and larger steps type faster.
  static constexpr std::size_t kFirstStepStrokes = 4;
  static constexpr std::size_t kMinStepStrokes = 2;
  static constexpr std::size_t kMaxStepStrokes = 50;
  static constexpr std::int64_t kStepBudgetMs = 70;
  // How often the target is asked again while it is taking a step.
  static constexpr int kPollMs = 1;
  // The longest wait for a target that does not show it has taken a step (one that hangs, or
  // never gets round to it); the rest of the message then goes at the fixed pace.
  static constexpr std::int64_t kLongestWaitMs = 1000;
  // For a target that cannot show it (a hidden window): a fixed pace, as fast as slow targets
  // take keys.
  static constexpr std::size_t kUnwatchedStepStrokes = 10;
  static constexpr std::int64_t kUnwatchedMsPerStroke = 5;

  // The keystrokes the next step may hold.
  std::size_t StepStrokes() const { return step_strokes_; }
  // A step of `strokes` keystrokes has gone over at `now_ms`; `watched`: whether the target will
  // show when it has taken it.
  void Handed(std::size_t strokes, std::int64_t now_ms, bool watched);
  // At `now_ms`, with `taken` telling whether the target has shown that it took the last step:
  // nullopt when the next step may go, otherwise how long to wait before asking again.
  std::optional<int> Wait(std::int64_t now_ms, bool taken);

 private:
  void Took(std::int64_t took_ms);

  std::size_t step_strokes_ = kFirstStepStrokes;
  std::size_t handed_strokes_ = 0;
  std::int64_t handed_at_ms_ = 0;
  bool watched_ = false;
  bool gave_up_ = false;
};

}  // namespace parleon::win32
