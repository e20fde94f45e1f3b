#include "platform/win32/win32_typing_pace.h"

#include <gtest/gtest.h>

#include <optional>

#include "fakes/fake_clock.h"

namespace parleon::win32 {
namespace {

// Runs the pace as the sender does: hands a step over, then asks every poll until the target
// has taken it, which it does `takes_ms` after the handing over; returns how long the step waited.
std::int64_t RunStep(TypingPace& pace, fakes::FakeClock& clock, std::int64_t takes_ms,
                     bool watched = true) {
  const std::int64_t handed = clock.Now();
  pace.Handed(pace.StepStrokes(), handed, watched);
  for (std::optional<int> wait = TypingPace::kPollMs; wait;
       wait = pace.Wait(clock.Now(), clock.Now() - handed >= takes_ms)) {
    clock.Advance(*wait);
  }
  return clock.Now() - handed;
}

TEST(TypingPace, StepsGrowIntoAQuickTargetAndShrinkIntoASlowOne) {
  struct Case {
    std::int64_t ms_per_stroke_x10;  // how fast the target takes keys
    std::size_t settled;             // the step size it settles at
  };
  for (const Case c : {Case{1, TypingPace::kMaxStepStrokes}, Case{65, 10},
                       Case{400, TypingPace::kMinStepStrokes}}) {
    SCOPED_TRACE(c.ms_per_stroke_x10);
    fakes::FakeClock clock;
    TypingPace pace;
    EXPECT_EQ(pace.StepStrokes(), TypingPace::kFirstStepStrokes);
    for (int step = 0; step < 20; ++step) {
      const std::int64_t takes_ms =
          static_cast<std::int64_t>(pace.StepStrokes()) * c.ms_per_stroke_x10 / 10;
      const std::int64_t waited = RunStep(pace, clock, takes_ms);
      EXPECT_GE(waited, takes_ms) << "no step goes before the target has taken the last";
    }
    EXPECT_EQ(pace.StepStrokes(), c.settled);
  }
}

// What stays on its way at a stop is what one step holds: the target takes it in the budget.
TEST(TypingPace, ASettledStepFitsTheBudget) {
  for (const std::int64_t ms_per_stroke : {1, 3, 7, 15}) {
    fakes::FakeClock clock;
    TypingPace pace;
    for (int step = 0; step < 20; ++step) {
      RunStep(pace, clock, static_cast<std::int64_t>(pace.StepStrokes()) * ms_per_stroke);
    }
    EXPECT_LE(static_cast<std::int64_t>(pace.StepStrokes()) * ms_per_stroke,
              TypingPace::kStepBudgetMs)
        << ms_per_stroke;
  }
}

// A short step (a message's end, or what comes before an Enter) says little about the target's
// pace when it is quick, and shrinks the steps when it is slow.
TEST(TypingPace, AShortStepGrowsNothingButMayShrink) {
  struct Case {
    std::int64_t takes_ms;
    std::size_t next;
  };
  for (const Case c : {Case{1, TypingPace::kFirstStepStrokes}, Case{140, 2}}) {
    fakes::FakeClock clock;
    TypingPace pace;
    pace.Handed(1, clock.Now(), true);
    clock.Advance(c.takes_ms);
    EXPECT_EQ(pace.Wait(clock.Now(), true), std::nullopt);
    EXPECT_EQ(pace.StepStrokes(), c.next) << c.takes_ms;
  }
}

// One wait that ran out tells that the target does not show it, or hangs: the rest of the
// message goes at the fixed pace.
TEST(TypingPace, ATargetThatNeverShowsItIsWaitedForOnceAtMostTheLongestWait) {
  fakes::FakeClock clock;
  TypingPace pace;
  for (int step = 0; step < 3; ++step) RunStep(pace, clock, 0);  // grown to 32
  EXPECT_EQ(RunStep(pace, clock, 1'000'000), TypingPace::kLongestWaitMs);
  EXPECT_EQ(pace.StepStrokes(), TypingPace::kUnwatchedStepStrokes);
  EXPECT_EQ(RunStep(pace, clock, 1'000'000),
            static_cast<std::int64_t>(TypingPace::kUnwatchedStepStrokes) *
                TypingPace::kUnwatchedMsPerStroke);
}

TEST(TypingPace, AnUnwatchedTargetGetsTheFixedPace) {
  fakes::FakeClock clock;
  TypingPace pace;
  RunStep(pace, clock, 0, /*watched=*/false);  // the first step, of kFirstStepStrokes
  EXPECT_EQ(pace.StepStrokes(), TypingPace::kUnwatchedStepStrokes);
  const std::int64_t waited = RunStep(pace, clock, 0, /*watched=*/false);
  EXPECT_EQ(waited, static_cast<std::int64_t>(TypingPace::kUnwatchedStepStrokes) *
                        TypingPace::kUnwatchedMsPerStroke);
}

}  // namespace
}  // namespace parleon::win32
