#include "platform/win32/win32_key_sender.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <utility>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "platform/win32/win32_typing_pace.h"

namespace parleon::win32 {
namespace {

constexpr const char* kRefused =
    "Windows refused to type into the window that has the focus. If that program runs as "
    "administrator, Parleon must run as administrator too to type into it.";

// A system input stream that takes only as many events as it is told, and records what it got,
// with a target that takes what it got only when it is told.
struct FakeSystem {
  explicit FakeSystem(fakes::FakeClock& clock) : clock(clock) {}
  Win32KeySender::System System() {
    return {.inject =
                [this](unsigned count, INPUT* inputs) {
                  received.assign(inputs, inputs + count);
                  steps.push_back(received);
                  ++calls;
                  taken = takes_at_once;
                  injected_ms = clock.Now();
                  return accept_all ? count : 0u;
                },
            .ask_target =
                [this] {
                  EXPECT_GT(clock.Now(), injected_ms) << "asked before the event loop has run";
                  return watched;
                },
            .target_answered = [this] { return taken; },
            .now_ms = [this] { return clock.Now(); }};
  }
  fakes::FakeClock& clock;
  bool accept_all = true;
  bool watched = true;
  bool takes_at_once = true;
  bool taken = false;
  std::int64_t injected_ms = 0;
  int calls = 0;
  std::vector<INPUT> received;
  std::vector<std::vector<INPUT>> steps;
};

// Runs the event loop until the sender has typed all it was handed.
void TypeAll(fakes::FakeClock& clock, const KeySender& sender) {
  while (sender.Typing() && clock.RunNextTick()) {
  }
}

TEST(Win32KeySender, HandsAShortTextOverInOneStepAndItsEnterInTheNext) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem stream(clock);
  Win32KeySender sender(clock, boxes, stream.System());
  sender.Send("ab{ENTER}");
  EXPECT_EQ(stream.calls, 0) << "Send returns before the keys are handed over";
  TypeAll(clock, sender);
  EXPECT_EQ(stream.calls, 2);
  ASSERT_EQ(stream.steps.size(), 2u);
  EXPECT_EQ(stream.steps[0].size(), 4u);
  EXPECT_EQ(stream.steps[1].size(), 2u);
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(Win32KeySender, SendsNothingForAnEmptyText) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem stream(clock);
  Win32KeySender sender(clock, boxes, stream.System());
  sender.Send("");
  TypeAll(clock, sender);
  EXPECT_EQ(stream.calls, 0);
}

TEST(Win32KeySender, ReportsARefusalOnceUntilATypingGoesThrough) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem stream(clock);
  Win32KeySender sender(clock, boxes, stream.System());
  stream.accept_all = false;
  sender.Send("a{ENTER}");
  sender.Send("b{ENTER}");
  TypeAll(clock, sender);
  EXPECT_EQ(boxes.errors, std::vector<std::string>{kRefused});

  stream.accept_all = true;
  sender.Send("c{ENTER}");
  TypeAll(clock, sender);
  stream.accept_all = false;
  sender.Send("d{ENTER}");
  TypeAll(clock, sender);
  EXPECT_EQ(boxes.errors, (std::vector<std::string>{kRefused, kRefused}));
  EXPECT_EQ(stream.calls, 5) << "one refused step each, and c with its Enter";
}

// A tick that comes while the box is open must not open a second one.
TEST(Win32KeySender, OpensNoSecondBoxFromWithinTheFirst) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem stream(clock);
  stream.accept_all = false;
  Win32KeySender sender(clock, boxes, stream.System());
  boxes.while_open = [&] { sender.Send("again{ENTER}"); };
  sender.Send("a{ENTER}");
  TypeAll(clock, sender);
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(stream.calls, 2);
}

// Key-downs minus key-ups of the events, per key (a Unicode packet by its code unit).
std::map<std::pair<WORD, WORD>, int> HeldAfter(const std::vector<INPUT>& inputs) {
  std::map<std::pair<WORD, WORD>, int> held;
  for (const INPUT& input : inputs) {
    held[{input.ki.wVk, input.ki.wScan}] += input.ki.dwFlags & KEYEVENTF_KEYUP ? -1 : 1;
  }
  std::erase_if(held, [](const auto& entry) { return entry.second == 0; });
  return held;
}

// A long text goes over in steps that each leave no key down and split no character; a stop
// between them hands nothing more over.
TEST(Win32KeySender, HandsALongTextOverInWholeStepsAndStopsBetweenThem) {
  std::string emoji_text = "a";
  for (int i = 0; i < 300; ++i) emoji_text += "\xF0\x9F\x98\x80";
  for (bool stop : {false, true}) {
    fakes::FakeClock clock;
    fakes::FakeBoxes boxes;
    FakeSystem system(clock);
    Win32KeySender sender(clock, boxes, system.System());
    const std::vector<std::vector<INPUT>>& steps = system.steps;
    sender.Send(emoji_text + "{ENTER}");
    clock.RunNextTick();
    if (stop) sender.Stop();
    TypeAll(clock, sender);
    if (stop) {
      EXPECT_EQ(steps.size(), 1u);
    } else {
      EXPECT_GT(steps.size(), 1u);
    }
    std::size_t units = 0;
    for (const std::vector<INPUT>& step : steps) {
      EXPECT_TRUE(HeldAfter(step).empty());
      const WORD last_unit = step.back().ki.wScan;
      EXPECT_FALSE(step.back().ki.dwFlags & KEYEVENTF_UNICODE && IS_HIGH_SURROGATE(last_unit));
      for (const INPUT& input : step) units += input.ki.dwFlags & KEYEVENTF_UNICODE ? 1 : 0;
    }
    if (!stop) {
      EXPECT_EQ(units, 2u * 600u) << "every half of every character, down and up";
    }
  }
}

bool HoldsEnter(const std::vector<INPUT>& step) {
  return std::ranges::any_of(step, [](const INPUT& input) { return input.ki.wVk == VK_RETURN; });
}

// The target is slow: each step waits until it has taken the one before, the Enter goes alone
// once it has taken the text, and the message is typed only once the Enter has been taken.
TEST(Win32KeySender, HandsTheNextStepOverOnlyOnceTheTargetHasTakenTheLast) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem system(clock);
  system.takes_at_once = false;
  Win32KeySender sender(clock, boxes, system.System());
  int idle = 0;
  sender.SetIdleHandler([&] { ++idle; });
  sender.Send("abcdefgh{ENTER}");
  std::size_t taken_steps = 0;
  while (sender.Typing()) {
    clock.Advance(TypingPace::kLongestWaitMs / 2);
    ASSERT_EQ(system.steps.size(), taken_steps + 1) << "a step waits for the one before";
    EXPECT_EQ(idle, 0);
    system.taken = true;
    ++taken_steps;
    clock.Advance(TypingPace::kPollMs);
  }
  EXPECT_EQ(idle, 1);
  ASSERT_GE(system.steps.size(), 2u);
  EXPECT_TRUE(HoldsEnter(system.steps.back()));
  for (std::size_t i = 0; i + 1 < system.steps.size(); ++i)
    EXPECT_FALSE(HoldsEnter(system.steps[i]));
}

// A stop while the target is still taking the text: nothing more goes over, no Enter; the message
// ends once the target has taken what is on its way, or the longest wait is over.
TEST(Win32KeySender, AStopWhileTheTargetIsTakingKeysHandsNoEnterOver) {
  for (const bool target_answers : {true, false}) {
    SCOPED_TRACE(target_answers);
    fakes::FakeClock clock;
    fakes::FakeBoxes boxes;
    FakeSystem system(clock);
    system.takes_at_once = false;
    Win32KeySender sender(clock, boxes, system.System());
    sender.Send("ab{ENTER}");
    clock.Advance(10);
    sender.Stop();
    clock.Advance(10);
    EXPECT_TRUE(sender.Typing()) << "what is on its way has not arrived";
    system.taken = target_answers;
    clock.Advance(TypingPace::kLongestWaitMs);
    EXPECT_FALSE(sender.Typing());
    ASSERT_EQ(system.steps.size(), 1u);
    EXPECT_FALSE(HoldsEnter(system.steps[0]));
  }
}

// A window that cannot be asked gets the keys at a fixed pace.
TEST(Win32KeySender, TypesIntoATargetThatCannotBeAskedAtAFixedPace) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem system(clock);
  system.watched = false;
  system.takes_at_once = false;
  Win32KeySender sender(clock, boxes, system.System());
  const std::string text(100, 'x');
  sender.Send(text);
  TypeAll(clock, sender);
  EXPECT_GE(clock.Now(),
            static_cast<std::int64_t>(text.size()) * TypingPace::kUnwatchedMsPerStroke);
}

// Going away while the target is taking keys hands nothing more over and waits for nothing (the
// fake clock does not move by itself: a wait would never end).
TEST(Win32KeySender, GoingAwayCutsTheWaitShort) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeSystem system(clock);
  system.takes_at_once = false;
  {
    Win32KeySender sender(clock, boxes, system.System());
    sender.Send("abcdefgh{ENTER}");
    clock.Advance(10);
  }
  EXPECT_EQ(system.steps.size(), 1u);
}

}  // namespace
}  // namespace parleon::win32
