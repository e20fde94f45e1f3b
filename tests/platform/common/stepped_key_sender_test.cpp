#include "platform/common/stepped_key_sender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"

namespace parleon {
namespace {

constexpr int kKeyMs = 10;
constexpr int kSettleMs = 50;
constexpr std::string_view kFailure = "could not type";

// What the scripted sender did to the keyboard, kept apart so that it outlives the sender.
struct Keyboard {
  std::string typed;
  bool changed = false;
  std::vector<std::string> events;  // changes, restores and the boxes, in turn
  bool waits_cut_short = false;
  std::function<void()> while_typing;  // run as each key is typed: the step's own work
  int key_wait_ms = kKeyMs;            // the wait after each key
};

// Types one character a step, as a remapping sender does: each message first changes the
// keyboard, and its last step, after a wait for the target, puts it back. A '!' is typed with a
// failure, a '+' settles it.
class ScriptedSender : public SteppedKeySender {
 public:
  ScriptedSender(TimerFactory& timers, Boxes& boxes, Keyboard& keyboard)
      : SteppedKeySender(timers, boxes), keyboard_(keyboard) {}
  ~ScriptedSender() override { FinishAtOnce(); }

 protected:
  TypingSteps Type(std::string keys, TypingRun& run) override {
    keyboard_.changed = true;
    keyboard_.events.push_back("change");
    for (char key : keys) {
      if (run.stopped) break;
      keyboard_.typed += key;
      if (keyboard_.while_typing) keyboard_.while_typing();
      if (key == '!') run.failures.push_back(kFailure);
      if (key == '+') run.settled.push_back(kFailure);
      co_yield keyboard_.key_wait_ms;
    }
    co_yield WaitForTarget(run);
    keyboard_.changed = false;
    keyboard_.events.push_back("restore");
  }

 private:
  TypingSteps WaitForTarget(const TypingRun& run) {
    keyboard_.waits_cut_short = run.closing;
    co_yield kSettleMs;
  }

  Keyboard& keyboard_;
};

class SteppedKeySenderTest : public testing::Test {
 protected:
  SteppedKeySenderTest() {
    sender_->SetIdleHandler([this] { ++idle_; });
    boxes_.while_open = [this] {
      keyboard_.events.push_back(keyboard_.changed ? "box, keyboard changed" : "box");
    };
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  Keyboard keyboard_;
  std::unique_ptr<ScriptedSender> sender_ =
      std::make_unique<ScriptedSender>(clock_, boxes_, keyboard_);
  int idle_ = 0;
};

TEST_F(SteppedKeySenderTest, SendReturnsAtOnceAndTheEventLoopTypesStepByStep) {
  sender_->Send("abc");
  EXPECT_TRUE(keyboard_.typed.empty()) << "nothing is typed inside Send";
  EXPECT_TRUE(sender_->Typing());
  clock_.Advance(1);
  EXPECT_EQ(keyboard_.typed, "a");
  clock_.Advance(kKeyMs);
  EXPECT_EQ(keyboard_.typed, "ab");
  clock_.Advance(2 * kKeyMs + kSettleMs);
  EXPECT_EQ(keyboard_.typed, "abc");
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(keyboard_.events, (std::vector<std::string>{"change", "restore"}));
  EXPECT_EQ(idle_, 1);
  EXPECT_FALSE(clock_.RunNextTick()) << "no timer left running";
}

// The wait is the target's time for what the step sent, so it counts from the step's end. (The
// first step, after the sender's own shorter first wait, takes no time here: the fake clock would
// run that wait's tick inside it.)
TEST_F(SteppedKeySenderTest, AWaitCountsFromTheEndOfItsStep) {
  constexpr int kBusyMs = 3;
  std::vector<std::int64_t> typed_at;
  keyboard_.while_typing = [&] {
    typed_at.push_back(clock_.Now());
    if (typed_at.size() > 1) clock_.Advance(kBusyMs);
  };
  sender_->Send("abcd");
  clock_.Advance(1000);
  constexpr int kPeriod = kBusyMs + kKeyMs;
  EXPECT_EQ(typed_at, (std::vector<std::int64_t>{1, 1 + kKeyMs, 1 + kKeyMs + kPeriod,
                                                 1 + kKeyMs + 2 * kPeriod}));
}

// A timer of the fake clock that counts how often its interval is set.
class CountingTimer : public Timer {
 public:
  CountingTimer(std::unique_ptr<Timer> timer, int& settings)
      : timer_(std::move(timer)), settings_(settings) {}
  void SetInterval(int milliseconds) override {
    ++settings_;
    timer_->SetInterval(milliseconds);
  }
  int Interval() const override { return timer_->Interval(); }
  void SetEnabled(bool enabled) override { timer_->SetEnabled(enabled); }
  bool Enabled() const override { return timer_->Enabled(); }
  void SetTickHandler(std::function<void()> handler) override {
    timer_->SetTickHandler(std::move(handler));
  }

 private:
  std::unique_ptr<Timer> timer_;
  int& settings_;
};

class CountingTimers : public TimerFactory {
 public:
  explicit CountingTimers(fakes::FakeClock& clock) : clock_(clock) {}
  std::unique_ptr<Timer> MakeTimer(TimerPrecision precision) override {
    return std::make_unique<CountingTimer>(clock_.MakeTimer(precision), settings);
  }
  int settings = 0;

 private:
  fakes::FakeClock& clock_;
};

// Steps one turn of the event loop apart run on the timer's own period, which repeats one
// interval after each tick was due: a late tick or a step's own time then does not push the later
// ones back. Longer waits set the timer afresh.
TEST(SteppedKeySenderTimerTest, TurnsAfterTurnsLeaveTheTimerAlone) {
  struct Case {
    int key_wait_ms;
    int settings;  // the first turn, each key's wait unless it is a turn, the last wait
  };
  for (const Case& expected : {Case{1, 2}, Case{kKeyMs, 6}}) {
    fakes::FakeClock clock;
    CountingTimers timers(clock);
    fakes::FakeBoxes boxes;
    Keyboard keyboard;
    keyboard.key_wait_ms = expected.key_wait_ms;
    ScriptedSender sender(timers, boxes, keyboard);
    sender.Send("abcd");
    clock.Advance(1000);
    EXPECT_EQ(keyboard.typed, "abcd");
    EXPECT_EQ(timers.settings, expected.settings) << "keys " << expected.key_wait_ms << " ms apart";
  }
}

TEST_F(SteppedKeySenderTest, StopTypesNothingMoreAndPutsTheKeyboardBackAfterTheWait) {
  sender_->Send("abcdef");
  sender_->Send("waiting");
  clock_.Advance(1 + kKeyMs);
  sender_->Stop();
  clock_.Advance(kKeyMs);
  EXPECT_EQ(keyboard_.typed, "ab");
  EXPECT_TRUE(sender_->Typing()) << "the target is given its time before the restore";
  EXPECT_TRUE(keyboard_.changed);
  clock_.Advance(kSettleMs);
  EXPECT_FALSE(keyboard_.changed);
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(idle_, 1);
  clock_.Advance(1000);
  EXPECT_EQ(keyboard_.typed, "ab") << "what waited its turn is dropped too";
  EXPECT_FALSE(keyboard_.waits_cut_short);
}

TEST_F(SteppedKeySenderTest, KeysHandedOverWhileTypingFollowWithoutInterleaving) {
  sender_->Send("ab");
  clock_.Advance(1);
  sender_->Send("cd");
  sender_->Send("ef");
  clock_.Advance(1000);
  EXPECT_EQ(keyboard_.typed, "abcdef");
  EXPECT_EQ(keyboard_.events, (std::vector<std::string>{"change", "restore", "change", "restore",
                                                        "change", "restore"}));
  EXPECT_EQ(idle_, 1) << "idle once, when everything is typed";
}

TEST_F(SteppedKeySenderTest, FailuresShowOncePerMessageOnceTheKeyboardIsBack) {
  boxes_.while_open = [this] {
    keyboard_.events.push_back(keyboard_.changed ? "box, keyboard changed" : "box");
    EXPECT_TRUE(sender_->Typing()) << "a tick in the box waits for it";
    sender_->Send("z");
  };
  sender_->Send("a!b!");
  clock_.Advance(1000);
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{std::string(kFailure)});
  EXPECT_EQ(keyboard_.events,
            (std::vector<std::string>{"change", "restore", "box", "change", "restore"}));
  EXPECT_EQ(keyboard_.typed, "a!b!z");
  EXPECT_EQ(idle_, 1);
}

TEST_F(SteppedKeySenderTest, AFailureIsShownAgainOnlyAfterAMessageSettledIt) {
  for (const char* keys : {"a!", "b!", "c", "d+", "e!", "f!"}) sender_->Send(keys);
  clock_.Advance(1000);
  EXPECT_EQ(keyboard_.typed, "a!b!cd+e!f!");
  EXPECT_EQ(boxes_.errors, std::vector<std::string>(2, std::string(kFailure)))
      << "once for a! and b!, again for e! after d+ settled it";
}

TEST_F(SteppedKeySenderTest, GoingAwayWhileTypingPutsTheKeyboardBackAtOnce) {
  sender_->Send("ab!cd");
  clock_.Advance(1 + 2 * kKeyMs);
  sender_->Send("waiting");
  sender_.reset();
  EXPECT_EQ(keyboard_.typed, "ab!");
  EXPECT_FALSE(keyboard_.changed);
  EXPECT_TRUE(keyboard_.waits_cut_short);
  EXPECT_TRUE(boxes_.errors.empty()) << "no box as the program ends";
  EXPECT_FALSE(clock_.RunNextTick());
}

TEST_F(SteppedKeySenderTest, APauseHoldsTheTypingBetweenTwoKeysAndItGoesOnWhereItWas) {
  bool paused = false;
  sender_->SetPauseCheck([&paused] { return paused; });
  sender_->Send("abc");
  clock_.Advance(1);
  EXPECT_EQ(keyboard_.typed, "a");
  paused = true;
  clock_.Advance(10'000);
  EXPECT_EQ(keyboard_.typed, "a");
  EXPECT_TRUE(sender_->Typing());
  paused = false;
  clock_.Advance(100 + 2 * kKeyMs + kSettleMs);
  EXPECT_EQ(keyboard_.typed, "abc");
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(keyboard_.events, (std::vector<std::string>{"change", "restore"}));
  EXPECT_EQ(idle_, 1);
}

TEST_F(SteppedKeySenderTest, AStopWhilePausedTypesNothingMoreAndPutsTheKeyboardBack) {
  sender_->SetPauseCheck([] { return true; });
  sender_->Send("abc");
  clock_.Advance(1'000);
  EXPECT_TRUE(keyboard_.typed.empty()) << "paused before the first key";
  sender_->Stop();
  clock_.Advance(1'000);
  EXPECT_TRUE(keyboard_.typed.empty());
  EXPECT_FALSE(keyboard_.changed);
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(idle_, 1);
}

}  // namespace
}  // namespace parleon
