#include "platform/win32/win32_typing_pace.h"

#include <algorithm>

namespace parleon::win32 {

void TypingPace::Handed(std::size_t strokes, std::int64_t now_ms, bool watched) {
  handed_strokes_ = strokes;
  handed_at_ms_ = now_ms;
  watched_ = watched && !gave_up_;
  if (!watched_) step_strokes_ = kUnwatchedStepStrokes;
}

std::optional<int> TypingPace::Wait(std::int64_t now_ms, bool taken) {
  const std::int64_t waited_ms = now_ms - handed_at_ms_;
  if (!watched_) {
    const std::int64_t due_ms = static_cast<std::int64_t>(handed_strokes_) * kUnwatchedMsPerStroke;
    if (waited_ms >= due_ms) return std::nullopt;
    return static_cast<int>(due_ms - waited_ms);
  }
  if (taken) {
    Took(waited_ms);
    return std::nullopt;
  }
  if (waited_ms >= kLongestWaitMs) {
    gave_up_ = true;
    step_strokes_ = kUnwatchedStepStrokes;
    return std::nullopt;
  }
  return kPollMs;
}

// Sizes the next step to what the target takes in the budget at the pace of the last: shrinking
// at once, growing at most twice, and only after a full step (a short one, the end of a message
// or what comes before an Enter, is mostly the wait around it).
void TypingPace::Took(std::int64_t took_ms) {
  const std::size_t fitted = handed_strokes_ * static_cast<std::size_t>(kStepBudgetMs) /
                             static_cast<std::size_t>(std::max<std::int64_t>(took_ms, 1));
  if (took_ms > kStepBudgetMs) {
    step_strokes_ = std::clamp(fitted, kMinStepStrokes, step_strokes_);
  } else if (handed_strokes_ >= step_strokes_) {
    step_strokes_ = std::clamp(fitted, step_strokes_, std::min(step_strokes_ * 2, kMaxStepStrokes));
  }
}

}  // namespace parleon::win32
