#include "platform/win32/win32_typing_pace.h"

#include <algorithm>

namespace parleon::win32 {

void TypingPace::Handed(std::size_t strokes, std::int64_t now_ms, bool watched) {
  handed_strokes_ = strokes;
  handed_at_ms_ = now_ms;
  watched_ = watched;
  if (!watched) step_strokes_ = kUnwatchedStepStrokes;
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
    step_strokes_ = kMinStepStrokes;
    return std::nullopt;
  }
  return kPollMs;
}

// Doubles a step taken well within the budget; shrinks one that took longer to what would have
// fitted in it.
void TypingPace::Took(std::int64_t took_ms) {
  if (took_ms <= kStepBudgetMs / 2) {
    step_strokes_ = std::min(step_strokes_ * 2, kMaxStepStrokes);
  } else if (took_ms > kStepBudgetMs) {
    const auto fitted = static_cast<std::size_t>(static_cast<std::int64_t>(handed_strokes_) *
                                                 kStepBudgetMs / took_ms);
    step_strokes_ = std::clamp(fitted, kMinStepStrokes, step_strokes_);
  }
}

}  // namespace parleon::win32
