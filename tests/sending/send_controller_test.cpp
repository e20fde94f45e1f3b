/*
 * Drives a SendController through fakes for its list, window, keys, focus, random numbers, boxes
 * and clock, and checks what it types and when. Time moves only when a test runs the fake clock,
 * so expected moments can be given to the millisecond. A test usually sets up the fakes, calls
 * Start, lets time pass with Ticks or Advance, and then reads the sender, the window or a timer.
 * The send timers sit at the indices of the SendOrder values, with the hotkey poll behind them.
 * The second fixture repeats this with sending tied to the window it started in.
 */
#include "sending/send_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "sending/fake_send_view.h"

namespace parleon {
namespace {

using fakes::FakeTimer;

class SendControllerTest : public testing::Test {
 protected:
  // The send timer of an order, or the hotkey timer for kSendOrderCount.
  FakeTimer& TimerOf(int index) { return *clock_.Timers().at(index); }

  // Goes through Toggle, so it must be called while the controller is stopped; on a running one it
  // would stop the run and fail the assertion. The last error box is printed as the likely reason.
  void Start(SendOrder order, std::string interval = "1") {
    settings_.send_order = static_cast<int>(order);
    view_.interval_text = std::move(interval);
    controller_.Toggle();
    ASSERT_TRUE(controller_.Running()) << (boxes_.errors.empty() ? "" : boxes_.errors.back());
  }

  // Runs the next n send ticks; returns the messages typed, without their "{ENTER}".
  std::vector<std::string> Ticks(int n) {
    std::vector<std::string> typed;
    for (int i = 0; i < n; ++i) {
      // The clock also runs hotkey polls, which type nothing, so the inner loop goes on until a
      // message appears or the controller stops. In the second case the result is shorter than n.
      const std::size_t before = sender_.sent.size();
      while (sender_.sent.size() == before && controller_.Running()) clock_.RunNextTick();
      if (sender_.sent.size() == before) break;
      const std::string& keys = sender_.sent.back();
      EXPECT_TRUE(keys.ends_with("{ENTER}")) << keys;
      // "{ENTER}" has 7 characters.
      typed.push_back(keys.substr(0, keys.size() - 7));
    }
    return typed;
  }

  fakes::FakeMessageList list_{"A", "B", "C"};
  fakes::FakeSendView view_;
  SendSettings settings_;
  fakes::FakeKeySender sender_;
  fakes::FakeKeyState keys_;
  fakes::FakeFocusWatch focus_;
  fakes::FakeRandom random_;
  fakes::FakeBoxes boxes_;
  fakes::FakeClock clock_;
  // Declared last because it is built from the members above: they must exist before it and
  // outlive it.
  SendController controller_{list_,  view_,   settings_, sender_, keys_,
                             focus_, random_, boxes_,    clock_};
};

// BottomToTop also begins with the first item and only then jumps to the end, hence A, C, B, A, C.
// Both orders run on the same controller, so the second also relies on the stop having reset the
// position.
TEST_F(SendControllerTest, SequentialOrdersTypeAndSelectInTurn) {
  struct Case {
    SendOrder order;
    std::vector<std::string> typed;
  };
  for (const Case& c : {Case{SendOrder::TopToBottom, {"A", "B", "C", "A", "B"}},
                        Case{SendOrder::BottomToTop, {"A", "C", "B", "A", "C"}}}) {
    Start(c.order);
    for (const std::string& expected : c.typed) {
      EXPECT_EQ(Ticks(1), std::vector<std::string>{expected});
      EXPECT_EQ(list_.Text(list_.Selected()), expected);
    }
    controller_.Toggle();
  }
}

// The item's index is the draw times the list size, rounded down: 0.9 * 3 = 2.7 gives C, 0.0 gives
// A, 0.5 * 3 = 1.5 gives B and 0.34 * 3 = 1.02 gives B again. Repeats are allowed, and SendPos
// stays at 0 because this order doesn't use it.
TEST_F(SendControllerTest, RandomOrderTypesTheDrawnItem) {
  // Each tick draws the item, then the re-arm draws its share of the delay.
  random_.queued = {0.9, 0.0, 0.0, 0.0, 0.5, 0.0, 0.34, 0.0};
  Start(SendOrder::Random);
  EXPECT_EQ(Ticks(4), (std::vector<std::string>{"C", "A", "B", "B"}));
  EXPECT_EQ(list_.Selected(), 1);
  EXPECT_EQ(controller_.SendPos(), 0);
}

// A draw just below 1 must still give index 0, the only one there is.
TEST_F(SendControllerTest, RandomOrderWithOneItemAlwaysTypesIt) {
  list_.items = {"only"};
  random_.fallback = 0.999999;
  Start(SendOrder::Random);
  EXPECT_EQ(Ticks(3), (std::vector<std::string>{"only", "only", "only"}));
  EXPECT_EQ(list_.Selected(), 0);
}

// The selection is read afresh at each tick. With nothing selected (-1) an empty message is typed,
// which means a bare Enter, and the run goes on rather than stopping.
TEST_F(SendControllerTest, SelectedOnlyFollowsTheUsersSelection) {
  list_.selected = 1;
  Start(SendOrder::SelectedOnly);
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"B", "B"}));
  list_.selected = 2;
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"C"});
  EXPECT_EQ(list_.Selected(), 2);
  list_.selected = -1;
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(controller_.Running());
}

// Text that looks like key syntax, such as "{ENTER}" or "%", reaches the sender unescaped; the
// controller adds nothing but the closing Enter.
TEST_F(SendControllerTest, ItemIsHandedOverAsItStandsFollowedByEnter) {
  list_.items = {"red:wave:hello", "%{F4} {ENTER} ~"};
  Start(SendOrder::TopToBottom);
  Ticks(2);
  EXPECT_EQ(sender_.sent,
            (std::vector<std::string>{"red:wave:hello{ENTER}", "%{F4} {ENTER} ~{ENTER}"}));
}

// Two ticks leave the position on C. The stop puts it back to 0, so the next run types A.
TEST_F(SendControllerTest, NewStartBeginsAtTheTopAgain) {
  Start(SendOrder::TopToBottom);
  Ticks(2);
  controller_.Toggle();
  EXPECT_EQ(controller_.SendPos(), 0);
  Start(SendOrder::TopToBottom);
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"A"});
}

// The wrap to the top is decided at the tick, not after the message before it: once A, B and C are
// typed the position is 3, so a D appended now is typed next. After the following A the position
// is 1, and with a single item left it wraps to 0.
TEST_F(SendControllerTest, ListChangesBetweenTicksAreSeenAtTheNextTick) {
  Start(SendOrder::TopToBottom);
  Ticks(3);
  list_.Append("D");
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"D", "A"}));
  list_.Remove(3);
  list_.Remove(2);
  list_.Remove(1);  // SendPos 1 now lies beyond the last item
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"A"});
}

// With A and B left, position 3 is past the end. This order then takes the new last item, B, where
// TopToBottom would go back to the first.
TEST_F(SendControllerTest, BottomToTopPastTheEndAfterDeletionsGoesOnFromTheLastItem) {
  list_.items = {"A", "B", "C", "D", "E"};
  Start(SendOrder::BottomToTop);
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"A", "E"}));  // SendPos is now 3
  list_.Remove(4);
  list_.Remove(3);
  list_.Remove(2);
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"B", "A"}));
}

// The tick finds the list empty and stops the run, which also ends the loop in Ticks with nothing
// typed. SelectedOnly isn't among these orders, since it types an empty message when nothing is
// selected.
TEST_F(SendControllerTest, EmptiedListStopsSendingTheNormalWay) {
  for (SendOrder order : {SendOrder::TopToBottom, SendOrder::BottomToTop, SendOrder::Random}) {
    list_.items = {"A"};
    Start(order);
    list_.Clear();
    EXPECT_TRUE(Ticks(1).empty());
    EXPECT_FALSE(controller_.Running());
    EXPECT_EQ(view_.window_caption, "Parleon - Stopped");
    EXPECT_EQ(controller_.SendPos(), 0);
    for (int k = 0; k < kSendOrderCount; ++k) EXPECT_FALSE(TimerOf(k).Enabled());
  }
  EXPECT_TRUE(sender_.sent.empty());
}

// The stop comes from inside the send, in the middle of a tick. When the send returns, the tick
// must notice this and neither move the position on nor arm its timer again, or the stopped
// controller would go on typing.
TEST_F(SendControllerTest, StopWhileTypingLeavesTheStoppedStateAlone) {
  sender_.while_sending = [this] { controller_.Toggle(); };
  Start(SendOrder::TopToBottom);
  Ticks(1);
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(controller_.SendPos(), 0);
  EXPECT_FALSE(TimerOf(0).Due().has_value());
}

// Unlike a stop, a shutdown can't be undone: it ends the hotkey poll as well, and a later Toggle
// starts nothing. The selection still being -1 shows that a tick selects its item only after
// handing over the message.
TEST_F(SendControllerTest, ShutdownEndsSendingForGood) {
  sender_.while_sending = [this] { controller_.Shutdown(); };
  Start(SendOrder::TopToBottom);
  Ticks(1);
  EXPECT_FALSE(clock_.RunNextTick()) << "no timer ticks after the shutdown";
  EXPECT_EQ(list_.Selected(), -1) << "the tick that was typing goes no further";
  controller_.Toggle();
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(sender_.sent.size(), 1u);
}

// With the asynchronous sender each message stays being typed until the test ends it, as the
// real senders type from the event loop after Send has returned.
TEST_F(SendControllerTest, TickWhileTypingWaitsForTheMessageBefore) {
  sender_.asynchronous = true;
  Start(SendOrder::TopToBottom, "1");
  clock_.Advance(1000);
  ASSERT_EQ(sender_.sent, std::vector<std::string>{"A{ENTER}"});
  // The clock now stands at 3500. Two ticks have come due, but they are remembered as one, so a
  // slow message doesn't build up a queue.
  clock_.Advance(2500);  // the ticks due at 2000 and 3000 come while A is typed
  EXPECT_EQ(sender_.sent.size(), 1u);
  EXPECT_EQ(list_.Selected(), 0);
  sender_.FinishTyping();
  EXPECT_EQ(sender_.sent, (std::vector<std::string>{"A{ENTER}", "B{ENTER}"}))
      << "one waiting tick, run as soon as A is typed";
  EXPECT_EQ(list_.Selected(), 1);
  // B went out at 3500, when A ended, so C is due at 4500 and not at 4000, where the old rhythm
  // would have put it.
  EXPECT_EQ(TimerOf(0).Due(), 3500 + 1000) << "the interval counts from the re-arm";
  sender_.FinishTyping();
  clock_.Advance(1000);
  EXPECT_EQ(sender_.sent.back(), "C{ENTER}");
  EXPECT_EQ(clock_.Now(), 4500);
}

// A tick that finds the program's own window focused is held back, so the text isn't typed into
// the program itself. It is released only when the focus has been away for kFocusSettleMs without
// a break, counted from the latest FocusChanged; a shorter gap, as when one window closes and
// another takes over, doesn't count.
TEST_F(SendControllerTest, TickWhileTheProgramHasTheFocusWaitsUntilItHasStayedAway) {
  Start(SendOrder::TopToBottom, "1");
  view_.own_window_focused = true;
  clock_.Advance(3500);        // three ticks come while the composer, say, has the focus
  controller_.FocusChanged();  // from one window of the program to another
  clock_.Advance(1000);
  EXPECT_TRUE(sender_.sent.empty());

  // A window of the program closes: the focus is nowhere for a moment, then on the main window.
  view_.own_window_focused = false;
  controller_.FocusChanged();
  // The focus comes back 50 ms before the settling would end, which must cancel the release; the
  // long wait after it shows that nothing was left pending.
  clock_.Advance(kFocusSettleMs - 50);
  view_.own_window_focused = true;
  controller_.FocusChanged();
  clock_.Advance(1000);
  EXPECT_TRUE(sender_.sent.empty());

  view_.own_window_focused = false;
  controller_.FocusChanged();
  clock_.Advance(kFocusSettleMs - 1);
  EXPECT_TRUE(sender_.sent.empty());
  clock_.Advance(1);
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"A{ENTER}"}) << "typed once";
  EXPECT_EQ(TimerOf(0).Due(), clock_.Now() + 1000) << "the interval counts from then";
  // No tick is waiting now, so this focus change must not type anything by itself: B comes from
  // its own timer, once.
  controller_.FocusChanged();
  clock_.Advance(1000);
  EXPECT_EQ(sender_.sent, (std::vector<std::string>{"A{ENTER}", "B{ENTER}"}));
  EXPECT_EQ(kFocusSettleMs, 250);
}

// A waiting tick can be held by two things in turn. A is typed from 1000 on and B's tick at 2000
// waits for it; when A ends at 2500 the focus is checked again before B may go.
TEST_F(SendControllerTest, AMessageEndingWhileTheProgramHasTheFocusLetsTheNextWait) {
  sender_.asynchronous = true;
  Start(SendOrder::TopToBottom, "1");
  clock_.Advance(1500);
  view_.own_window_focused = true;
  clock_.Advance(1000);  // B's tick waits for A
  sender_.FinishTyping();
  EXPECT_EQ(sender_.sent.size(), 1u) << "B waits on, for the focus";
  view_.own_window_focused = false;
  controller_.FocusChanged();
  clock_.Advance(kFocusSettleMs);
  EXPECT_EQ(sender_.sent.back(), "B{ENTER}");
}

// The focus leaves at 1900, so the settling would end at 2150. The tick at 2000 finds the focus
// away and types A at once, which must also use up the waiting tick; otherwise the end of the
// settling would type a second message at 2150.
TEST_F(SendControllerTest, ASendTickWhileTheFocusSettlesTypesOnceForBoth) {
  Start(SendOrder::TopToBottom, "1");
  view_.own_window_focused = true;
  clock_.Advance(1900);  // the tick at 1000 waits
  view_.own_window_focused = false;
  controller_.FocusChanged();
  clock_.Advance(100);  // the tick at 2000 comes before the focus has settled
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"A{ENTER}"});
  clock_.Advance(kFocusSettleMs);
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"A{ENTER}"});
}

TEST_F(SendControllerTest, AFocusChangeWhenStoppedOrClosedTypesNothing) {
  // The shutdown has to be the last entry, because no run can start after it.
  const std::function<void()> ends[] = {[this] { controller_.Toggle(); },
                                        [this] { controller_.Shutdown(); }};
  for (const auto& end : ends) {
    Start(SendOrder::TopToBottom, "1");
    view_.own_window_focused = true;
    clock_.Advance(1000);
    view_.own_window_focused = false;
    controller_.FocusChanged();
    // The end comes while a tick waits and the focus is settling, so both must be dropped. The
    // focus change after it must not bring them back.
    end();
    controller_.FocusChanged();
    clock_.Advance(kFocusSettleMs);
    EXPECT_TRUE(sender_.sent.empty());
  }
  EXPECT_FALSE(clock_.RunNextTick()) << "after the close no timer ticks";
}

TEST_F(SendControllerTest, StopWhileTypingEndsTheMessageAndTheWaitingTick) {
  struct Case {
    const char* how;
    std::function<void()> stop;
  };
  // Closing comes last because it is final. The F12 case needs two polls, one that sees the key
  // down and one that sees it released, since only the release toggles.
  const Case cases[] = {
      {"F12",
       [this] {
         keys_.f12_down = true;
         clock_.Advance(100);  // the poll runs while the message is typed
         keys_.f12_down = false;
         clock_.Advance(100);
       }},
      {"Stop button", [this] { controller_.Toggle(); }},
      {"close", [this] { controller_.Shutdown(); }},
  };
  for (const Case& c : cases) {
    sender_.asynchronous = true;
    Start(SendOrder::TopToBottom, "1");
    clock_.Advance(1000 + 1050);  // A is typed, and the tick due at 2000 waits for it
    // Earlier cases leave their messages in the sender, so the count is compared with this one
    // rather than with a fixed number.
    const std::size_t sent = sender_.sent.size();
    c.stop();
    EXPECT_FALSE(controller_.Running()) << c.how;
    EXPECT_TRUE(sender_.stopped) << c.how;
    // The end of the stopped message is still reported, and that must not set off the tick that
    // was waiting for it.
    sender_.FinishTyping();
    clock_.Advance(5000);
    EXPECT_EQ(sender_.sent.size(), sent) << c.how << ": nothing more is typed";
  }
  EXPECT_FALSE(clock_.RunNextTick()) << "after the close no timer ticks";
}

// Both limits are allowed, spaces around the number are ignored and an exponent is read (1e1 is
// 10), while a decimal comma or a trailing unit is refused. The last case has both faults and
// shows that the interval is reported first.
TEST_F(SendControllerTest, StartProblemChecksIntervalThenList) {
  struct Case {
    std::string interval;
    bool empty_list;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {"1", false, std::nullopt},
      {"10", false, std::nullopt},
      {"2.5", false, std::nullopt},
      {" 7 ", false, std::nullopt},
      {"1e1", false, std::nullopt},
      {"0.9", false, "Message rate should be between 1 and 10!"},
      {"0", false, "Message rate should be between 1 and 10!"},
      {"10.5", false, "Message rate should be between 1 and 10!"},
      {"-5", false, "Message rate should be between 1 and 10!"},
      {"", false, "Message rate is not a valid number!"},
      {"abc", false, "Message rate is not a valid number!"},
      {"5s", false, "Message rate is not a valid number!"},
      {"1,5", false, "Message rate is not a valid number!"},
      {"5", true, "There is no message to talk!"},
      {"abc", true, "Message rate is not a valid number!"},
  };
  for (const Case& c : cases) {
    view_.interval_text = c.interval;
    list_.items = c.empty_list ? std::vector<std::string>{} : std::vector<std::string>{"A"};
    EXPECT_EQ(controller_.StartProblem(), c.problem) << '"' << c.interval << '"';
  }
}

// The checks come before any change, so a refused start leaves the window neither minimised nor
// locked, and its captions as they were.
TEST_F(SendControllerTest, FailedStartShowsTheMessageAndChangesNothing) {
  view_.interval_text = "abc";
  controller_.Toggle();
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Message rate is not a valid number!"});
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(view_.minimised, 0);
  EXPECT_TRUE(view_.button_changes.empty());
  EXPECT_EQ(view_.start_caption, "Start (F12)");
  EXPECT_EQ(view_.window_caption, "Parleon");
  for (int k = 0; k < kSendOrderCount; ++k) EXPECT_FALSE(TimerOf(k).Enabled());
}

// The random delay of 9 s plays no part in the first wait, which is 2.5 s = 2500 ms; it is added
// only when the timer is armed again after a message.
TEST_F(SendControllerTest, StartArmsTheCurrentOrdersTimerWithThePlainInterval) {
  settings_.random_delay_s = 9;
  Start(SendOrder::Random, "2.5");
  EXPECT_TRUE(TimerOf(2).Enabled());
  EXPECT_EQ(TimerOf(2).Interval(), 2500);
  EXPECT_EQ(TimerOf(2).Due(), 2500);
  EXPECT_TRUE(sender_.sent.empty()) << "nothing is typed at the start";
  for (int k : {0, 1, 3}) EXPECT_FALSE(TimerOf(k).Enabled());
}

TEST_F(SendControllerTest, ReArmAddsARandomShareOfTheRandomDelay) {
  settings_.random_delay_s = 3;
  // SelectedOnly draws no item, so each number is a share of the 3000 ms delay: 0.9 adds 2700 to
  // the 5000, 0.5 adds 1500, and 0.9999999 adds 2999.9997, which is rounded to 3000.
  random_.queued = {0.0, 0.9, 0.5, 0.9999999};
  Start(SendOrder::SelectedOnly, "5");
  std::vector<int> intervals;
  for (int i = 0; i < 4; ++i) {
    Ticks(1);
    intervals.push_back(TimerOf(3).Interval());
  }
  EXPECT_EQ(intervals, (std::vector<int>{5000, 7700, 6500, 8000}));
  // The first 5000 is the plain wait after the start, and the rest are the first three re-arms.
  // The fourth, 8000, is armed but hasn't run yet.
  EXPECT_EQ(clock_.Now(), 5000 + 5000 + 7700 + 6500);
}

TEST_F(SendControllerTest, WithoutRandomDelayTicksComeExactlyEveryInterval) {
  random_.fallback = 0.7;
  Start(SendOrder::TopToBottom, "2");
  std::vector<std::int64_t> times;
  for (int i = 0; i < 4; ++i) {
    Ticks(1);
    times.push_back(clock_.Now());
  }
  EXPECT_EQ(times, (std::vector<std::int64_t>{2000, 4000, 6000, 8000}));
}

// The order is fixed when the run starts, while the random delay is read at each re-arm. So the
// run stays on timer 0, and its next interval becomes 1000 + 0.5 * 4000 = 3000.
TEST_F(SendControllerTest, SettingsChangedWhileSendingApplyAsTheyShould) {
  random_.fallback = 0.5;
  Start(SendOrder::TopToBottom, "1");
  settings_.send_order = static_cast<int>(SendOrder::SelectedOnly);
  settings_.random_delay_s = 4;
  EXPECT_EQ(TimerOf(0).Interval(), 1000) << "the running timer is untouched";
  EXPECT_EQ(Ticks(2), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(TimerOf(0).Interval(), 3000);
  EXPECT_FALSE(TimerOf(3).Enabled());
}

// The list buttons are switched off for the run, in a fixed order, and come back in the same
// order. A stop undoes everything on the window except the minimising.
TEST_F(SendControllerTest, RunningAndIdleStatesShowOnTheWindow) {
  using Change = std::pair<ListButton, bool>;
  Start(SendOrder::TopToBottom);
  EXPECT_EQ(view_.minimised, 1);
  EXPECT_TRUE(view_.interval_locked);
  EXPECT_EQ(view_.button_changes,
            (std::vector<Change>{
                {ListButton::Delete, false}, {ListButton::Add, false}, {ListButton::Edit, false}}));
  EXPECT_EQ(view_.start_caption, "&Stop (F12)");
  EXPECT_EQ(view_.window_caption, "Parleon - Started");

  view_.button_changes.clear();
  controller_.Toggle();
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(view_.minimised, 1) << "a stop does not restore the window";
  EXPECT_FALSE(view_.interval_locked);
  EXPECT_EQ(view_.button_changes,
            (std::vector<Change>{
                {ListButton::Delete, true}, {ListButton::Add, true}, {ListButton::Edit, true}}));
  EXPECT_EQ(view_.start_caption, "&Start (F12)");
  EXPECT_EQ(view_.window_caption, "Parleon - Stopped");
  for (int k = 0; k < kSendOrderCount; ++k) EXPECT_FALSE(TimerOf(k).Enabled());
  EXPECT_EQ(TimerOf(0).Interval(), 1000) << "a stop keeps the interval";
}

// A change of key rewrites the caption in its present form: without the "&" before the first
// start, with it afterwards, and as Stop during a run. The default Hotkey is F12.
TEST_F(SendControllerTest, CaptionsNameTheChosenKeyInEveryState) {
  const Hotkey f9{HotkeyKey::kF9};
  ASSERT_TRUE(controller_.SetHotkey(f9));
  EXPECT_EQ(keys_.hotkey, f9);
  EXPECT_EQ(view_.start_caption, "Start (F9)");
  Start(SendOrder::TopToBottom);
  EXPECT_EQ(view_.start_caption, "&Stop (F9)");
  ASSERT_TRUE(controller_.SetHotkey({HotkeyKey::kF9, true}));
  EXPECT_EQ(view_.start_caption, "&Stop (Ctrl+F9)");
  controller_.Toggle();
  EXPECT_EQ(view_.start_caption, "&Start (Ctrl+F9)");
  ASSERT_TRUE(controller_.SetHotkey(Hotkey{}));
  EXPECT_EQ(view_.start_caption, "&Start (F12)");
}

TEST_F(SendControllerTest, AKeyTheDesktopCannotHearChangesNothing) {
  // Accepts the default key only, so the change to Pause is refused and the old key must stay in
  // force everywhere.
  keys_.hears = [](const Hotkey& key) { return key == Hotkey{}; };
  EXPECT_FALSE(controller_.SetHotkey({HotkeyKey::kPause}));
  EXPECT_EQ(controller_.CurrentHotkey(), Hotkey{});
  EXPECT_EQ(keys_.hotkey, Hotkey{});
  EXPECT_EQ(view_.start_caption, "Start (F12)");
}

// The press has already filled the latch, and the release would toggle. Changing the key must
// empty the latch; the missing error box shows that no start was even tried.
TEST_F(SendControllerTest, APressOfTheOldKeyDoesNotToggleAfterTheChange) {
  keys_.f12_down = true;
  clock_.Advance(100);
  ASSERT_TRUE(controller_.HotkeyLatched());
  ASSERT_TRUE(controller_.SetHotkey({HotkeyKey::kF9}));
  keys_.f12_down = false;
  clock_.Advance(300);
  EXPECT_FALSE(controller_.Running());
  EXPECT_TRUE(boxes_.errors.empty());
}

// The poll runs from construction, since the hotkey must be able to start a stopped controller.
TEST_F(SendControllerTest, HotkeyPollsEveryHundredMillisecondsFromTheStart) {
  FakeTimer& hotkey_poll_timer = TimerOf(kSendOrderCount);
  EXPECT_TRUE(hotkey_poll_timer.Enabled());
  EXPECT_EQ(hotkey_poll_timer.Interval(), 100);
  EXPECT_FALSE(controller_.HotkeyLatched());
}

// The poll may come a few milliseconds late; the interval between messages may not.
TEST_F(SendControllerTest, OnlyTheHotkeyPollIsCoarse) {
  for (int k = 0; k < kSendOrderCount; ++k) {
    EXPECT_EQ(TimerOf(k).Precision(), TimerPrecision::kPrecise) << "send timer " << k;
  }
  EXPECT_EQ(TimerOf(kSendOrderCount).Precision(), TimerPrecision::kCoarse);
}

// A poll that sees the key down only fills the latch; the toggle comes at the first poll after the
// release. That way the twenty polls of a two-second hold count as one press, and the emptied
// latch keeps later polls from toggling again.
TEST_F(SendControllerTest, HeldF12TogglesOnceOnRelease) {
  view_.interval_text = "1";
  keys_.f12_down = true;
  clock_.Advance(2000);
  EXPECT_FALSE(controller_.Running());
  EXPECT_TRUE(controller_.HotkeyLatched());
  keys_.f12_down = false;
  clock_.Advance(100);
  EXPECT_TRUE(controller_.Running());
  EXPECT_FALSE(controller_.HotkeyLatched());
  clock_.Advance(300);
  EXPECT_TRUE(controller_.Running());

  keys_.f12_down = true;
  clock_.Advance(100);
  keys_.f12_down = false;
  clock_.Advance(100);
  EXPECT_FALSE(controller_.Running());
}

TEST_F(SendControllerTest, FailedStartFromF12EmptiesTheLatchOnlyAfterTheBox) {
  list_.items.clear();
  bool latched_in_box = false;
  boxes_.while_open = [&] {
    latched_in_box = controller_.HotkeyLatched();
    // About ten polls run inside the open box, each finding the key up and the latch full, which
    // is what normally toggles. None may start again, or boxes would open on top of one another.
    clock_.Advance(1000);  // the user reads the box while the poll goes on
  };
  keys_.f12_down = true;
  clock_.Advance(100);
  keys_.f12_down = false;
  clock_.Advance(100);
  EXPECT_TRUE(latched_in_box);
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"There is no message to talk!"});
  EXPECT_FALSE(controller_.HotkeyLatched());
  clock_.Advance(1000);
  EXPECT_EQ(boxes_.errors.size(), 1u);
}

// Two windows outside the program, and one of the program's own as the desktop names it.
constexpr FocusedWindow kWindowA{1}, kWindowB{2}, kOwnWindow{3, true};

// Runs with sending limited to one window. The setting is made before any start because a run
// reads it only then.
class StartWindowTest : public SendControllerTest {
 protected:
  StartWindowTest() { settings_.start_window_only = true; }

  // Starts as the hotkey does, with A in front.
  void StartInA() {
    // Must come before Start, which takes the window in front as the run's target.
    focus_.focused = kWindowA;
    Start(SendOrder::TopToBottom, "1");
  }
  // Moves the focus and lets one poll (and the focus's settling) see it.
  void Focus(std::optional<FocusedWindow> window) {
    focus_.focused = window;
    // The controller learns of the change by polling, and only then does the settling begin, so
    // both times have to pass.
    clock_.Advance(kHotkeyPollMs + kFocusSettleMs);
  }
};

TEST_F(StartWindowTest, AnotherWindowGetsNothingAndTheStartWindowGetsTheRestFromThen) {
  StartInA();
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"A"});
  Focus(kWindowB);
  EXPECT_TRUE(view_.waiting_shown);
  clock_.Advance(5000);
  EXPECT_EQ(sender_.sent.size(), 1u) << "nothing goes into B";
  EXPECT_EQ(view_.window_caption, "Parleon - Started") << "the caption stays";

  focus_.focused = kWindowA;
  clock_.Advance(kHotkeyPollMs);
  EXPECT_FALSE(view_.waiting_shown);
  const std::int64_t seen = clock_.Now();
  while (sender_.sent.size() == 1) clock_.RunNextTick();
  // The settling runs from the poll that saw A again at the latest, which makes this an upper
  // limit.
  EXPECT_LE(clock_.Now(), seen + kFocusSettleMs);
  EXPECT_EQ(sender_.sent, (std::vector<std::string>{"A{ENTER}", "B{ENTER}"}))
      << "one waiting tick, typed once A has the focus again";
  EXPECT_EQ(TimerOf(0).Due(), clock_.Now() + 1000) << "the interval counts from then";
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"C"});
}

// Started from the program's own window, the run has no target yet. Polls that see one of the
// program's windows, or none, leave it open, and the first outside window, B, is taken for good: A
// gets nothing later.
TEST_F(StartWindowTest, AfterTheStartButtonTheFirstWindowOutsideTheProgramIsTheStartWindow) {
  view_.own_window_focused = true;
  focus_.focused = kOwnWindow;
  Start(SendOrder::TopToBottom, "1");
  view_.own_window_focused = false;  // minimised; the desktop may still name our window a moment
  clock_.Advance(kHotkeyPollMs);
  focus_.focused = std::nullopt;
  clock_.Advance(kHotkeyPollMs);
  focus_.focused = kWindowB;
  clock_.Advance(kHotkeyPollMs);
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"A"}) << "B took the focus first: B is the target";
  Focus(kWindowA);
  clock_.Advance(3000);
  EXPECT_EQ(sender_.sent.size(), 1u);
  Focus(kWindowB);
  EXPECT_EQ(sender_.sent.size(), 2u);
}

// The close is noticed by the poll, even though B has the focus. The run must be over before the
// box opens, because polls go on behind it and would otherwise report the same closed window
// again.
TEST_F(StartWindowTest, ClosingTheStartWindowStopsSendingAndSaysWhyOnce) {
  StartInA();
  Focus(kWindowB);
  focus_.closed = {kWindowA.id};
  boxes_.while_open = [this] { clock_.Advance(1000); };  // polls go on while the box is open
  clock_.Advance(kHotkeyPollMs);
  EXPECT_FALSE(controller_.Running());
  EXPECT_EQ(view_.window_caption, "Parleon - Stopped");
  EXPECT_EQ(view_.start_caption, "&Start (F12)");
  EXPECT_FALSE(view_.waiting_shown);
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{
                               "The window that sending started in has closed, so sending has "
                               "stopped."});
  clock_.Advance(5000);
  EXPECT_EQ(boxes_.errors.size(), 1u);
  EXPECT_TRUE(sender_.sent.empty());
}

TEST_F(StartWindowTest, TheTypingPausesWhileTheStartWindowLacksTheFocus) {
  struct Case {
    bool start_window_only;
    std::optional<FocusedWindow> focused;
    bool own_window_focused;
    bool paused;
  };
  const Case cases[] = {
      {true, kWindowA, false, false},    {true, kWindowB, false, true},
      {true, std::nullopt, false, true}, {true, kOwnWindow, true, true},
      {false, kWindowB, false, false},   {false, std::nullopt, false, false},
  };
  sender_.asynchronous = true;
  for (const Case& c : cases) {
    settings_.start_window_only = c.start_window_only;
    StartInA();
    clock_.Advance(1000);
    ASSERT_TRUE(sender_.Typing());
    focus_.focused = c.focused;
    view_.own_window_focused = c.own_window_focused;
    // The sender asks this while it types, so a message already under way can be held too. An
    // unknown focus counts as away from the target, but a run without the limit is never held.
    EXPECT_EQ(sender_.pause_check(), c.paused)
        << c.start_window_only << " window " << (c.focused ? c.focused->id : 0);
    // Reset for the next case, whose first tick would otherwise wait for the focus and leave
    // nothing being typed.
    view_.own_window_focused = false;
    controller_.Toggle();
    EXPECT_FALSE(sender_.pause_check()) << "a stopped run is never held";
    sender_.FinishTyping();
  }
}

// B keeps the focus throughout: the first run stays bound to A despite the changed setting, and
// only the restart types into B.
TEST_F(StartWindowTest, TheSettingCountsFromTheNextStart) {
  StartInA();
  settings_.start_window_only = false;
  Focus(kWindowB);
  clock_.Advance(2000);
  EXPECT_TRUE(sender_.sent.empty()) << "this run keeps to A";
  controller_.Toggle();
  Start(SendOrder::TopToBottom, "1");
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"A"}) << "the next run types wherever the focus is";
}

// Without the limit the focus watch isn't consulted at all, so neither the move to B nor the
// closing of A affects the run.
TEST_F(StartWindowTest, OffByDefaultNoWindowIsAskedFor) {
  settings_.start_window_only = false;
  StartInA();
  focus_.focused = kWindowB;
  focus_.closed = {kWindowA.id};
  EXPECT_EQ(Ticks(3).size(), 3u);
  EXPECT_EQ(focus_.asked, 0);
  EXPECT_TRUE(boxes_.errors.empty());
  EXPECT_TRUE(controller_.Running());
}

}  // namespace
}  // namespace parleon
