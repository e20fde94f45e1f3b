/*
 * Checks how a PortalKeySender turns queued messages into press and release events, sent in small
 * steps paced by the portal's answers. Send only queues the text; the typing happens when TypeAll
 * or Advance runs the fake clock's ticks, on which the sender consults RecordingKeyboard and hands
 * it events. The recorded events are compared with what PortalKeyEvents makes of the expected
 * text, and the error boxes with exact strings. Tests steer the sender by changing the keyboard's
 * readiness, answer delay or hold between clock moves.
 */
#include "platform/wayland/portal_key_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kFailedText =
    "Parleon could not type: the desktop's remote-desktop portal is missing, did not allow "
    "typing, or stopped answering.";

// Records the events the portal took, with their moment; its session starts when told. It
// answers one event at a time, answer_ms after the one before it (or never, while held), as the
// portal keyboard sends each event once the one before is answered.
class RecordingKeyboard : public KeysymKeyboard {
 public:
  explicit RecordingKeyboard(fakes::FakeClock& clock) : clock_(clock) {}
  Readiness Ready() override {
    ++questions;
    return readiness;
  }
  bool Send(KeysymEvent event) override {
    if (readiness != Readiness::kReady) return false;
    // Answers queue up: an event sent while an earlier one is pending starts its wait when that
    // one is answered. With answer_ms 3, two events sent at 10 are answered at 13 and 16.
    const std::int64_t after = sent.empty() ? clock_.Now() : sent.back().answered_at_ms;
    sent.push_back({event, clock_.Now(), std::max(after, clock_.Now()) + answer_ms});
    return true;
  }
  std::size_t Unanswered() const override {
    // While held, whatever was recorded since Hold counts as unanswered however far the clock
    // moves. Clearing sent during a hold would make this unsigned difference wrap.
    if (held) return sent.size() - answered_before_hold;
    return static_cast<std::size_t>(
        std::count_if(sent.begin(), sent.end(),
                      [this](const Sent& one) { return clock_.Now() < one.answered_at_ms; }));
  }
  void Hold() {
    answered_before_hold = sent.size();
    held = true;
  }

  struct Sent {
    KeysymEvent event;
    std::int64_t at_ms;
    std::int64_t answered_at_ms;
  };
  std::vector<Sent> sent;
  Readiness readiness = Readiness::kReady;
  int questions = 0;
  std::int64_t answer_ms = 1;
  bool held = false;
  std::size_t answered_before_hold = 0;

 private:
  fakes::FakeClock& clock_;
};

// A layout that has every keysym but those it is told it lacks.
class ListedLayout : public KeysymLayout {
 public:
  void Refresh() override { ++refreshes; }
  bool Has(std::uint32_t keysym) const override { return !lacks.contains(keysym); }
  std::set<std::uint32_t> lacks;
  int refreshes = 0;
};

class PortalKeySenderTest : public testing::Test {
 protected:
  PortalKeySenderTest() {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    // The sender takes over the keyboard, so the plain pointer has to be taken before the move.
    keyboard_ = keyboard.get();
    sender_ = std::make_unique<PortalKeySender>(std::move(keyboard), layout_, clock_, boxes_);
  }
  void TypeAll() {
    // Also ends when RunNextTick returns false, so the tests check Typing() or the recorded events
    // afterwards to tell a finished message from a stalled one.
    while (sender_->Typing() && clock_.RunNextTick()) {
    }
  }
  std::vector<KeysymEvent> Events() const {
    std::vector<KeysymEvent> events;
    for (const RecordingKeyboard::Sent& sent : keyboard_->sent) events.push_back(sent.event);
    return events;
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  ListedLayout layout_;
  RecordingKeyboard* keyboard_;
  // Declared last so that it is destroyed first, while the clock, boxes and layout it was given
  // still exist.
  std::unique_ptr<PortalKeySender> sender_;
};

TEST_F(PortalKeySenderTest, TypesEachCharacterAsAPressAndReleaseAFewCharactersPerStep) {
  const std::string text = "Hello, World! ~{}|:\"<>?";
  for (const std::int64_t answer_ms : {0, 1, 3}) {
    SCOPED_TRACE(answer_ms);
    keyboard_->sent.clear();
    keyboard_->answer_ms = answer_ms;
    sender_->Send(text + "{ENTER}");
    EXPECT_TRUE(keyboard_->sent.empty());  // nothing inside Send
    TypeAll();
    EXPECT_FALSE(sender_->Typing());
    EXPECT_EQ(Events(), PortalKeyEvents(ReadKeySyntax(text + "{ENTER}")));
    // A step starts with a press, holds at most four characters, and comes once every event
    // before it is answered.
    std::size_t step_start = 0;
    // Runs one past the last event so that the last step is checked too. Events recorded at the
    // same moment form one step; presses and releases alternate, so an even start index is a press
    // and eight events are four characters.
    for (std::size_t at = 1; at <= keyboard_->sent.size(); ++at) {
      if (at < keyboard_->sent.size() &&
          keyboard_->sent[at].at_ms == keyboard_->sent[at - 1].at_ms) {
        continue;
      }
      EXPECT_EQ(step_start % 2, 0u);
      EXPECT_LE(at - step_start, 8u);
      if (at < keyboard_->sent.size()) {
        EXPECT_GE(keyboard_->sent[at].at_ms, keyboard_->sent[at - 1].answered_at_ms);
      }
      step_start = at;
    }
    EXPECT_GT(keyboard_->sent.back().at_ms, keyboard_->sent.front().at_ms);  // more than one step
    EXPECT_TRUE(boxes_.errors.empty());
  }
}

TEST_F(PortalKeySenderTest, CharactersTheLayoutLacksAreLeftOutAndNamedAfterEachMessage) {
  layout_.lacks = {KeysymOf(U'\u00e9'), KeysymOf(U'\u20ac'), KeysymOf(U'\U0001f44d')};
  const std::string expected_box =
      "Parleon could not type these characters here, as the keyboard layout in use has no key "
      "for them: \u00e9 \u20ac \U0001f44d";
  for (int message = 1; message <= 2; ++message) {
    SCOPED_TRACE(message);
    keyboard_->sent.clear();
    sender_->Send("caf\u00e9 \u20ac5 \u00e9 \U0001f44d!{ENTER}");
    TypeAll();
    // The spaces around the left-out characters stay, which is why two of them stand before the
    // exclamation mark.
    EXPECT_EQ(Events(), PortalKeyEvents(ReadKeySyntax("caf 5  !{ENTER}")));
    // The list is not cleared between passes, so it holds one box after the first message and two
    // after the second. The accented e occurs twice in the text but is named once in the box.
    EXPECT_EQ(boxes_.errors, std::vector<std::string>(message, expected_box));
  }
  EXPECT_GT(layout_.refreshes, 0);
  sender_->Send("plain{ENTER}");
  TypeAll();
  EXPECT_EQ(boxes_.errors.size(), 2u);
}

TEST_F(PortalKeySenderTest, TheFirstMessageWaitsForTheSessionToStart) {
  keyboard_->readiness = KeysymKeyboard::Readiness::kStarting;
  sender_->Send("ab{ENTER}");
  clock_.Advance(500);
  EXPECT_TRUE(sender_->Typing());
  EXPECT_TRUE(keyboard_->sent.empty());
  EXPECT_GT(keyboard_->questions, 0);
  keyboard_->readiness = KeysymKeyboard::Readiness::kReady;
  TypeAll();
  EXPECT_EQ(Events(), PortalKeyEvents(ReadKeySyntax("ab{ENTER}")));
}

TEST_F(PortalKeySenderTest, AStopWhileTheSessionStartsTypesNothing) {
  keyboard_->readiness = KeysymKeyboard::Readiness::kStarting;
  sender_->Send("ab{ENTER}");
  clock_.Advance(50);
  sender_->Stop();
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  keyboard_->readiness = KeysymKeyboard::Readiness::kReady;
  // Had the stopped message stayed queued, it could be typed now that the session is ready.
  clock_.Advance(50);
  EXPECT_TRUE(keyboard_->sent.empty());
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(PortalKeySenderTest, NothingMoreIsSentWhileAnEventIsUnanswered) {
  sender_->Send(std::string(100, 'a') + "{ENTER}");
  clock_.Advance(10);
  keyboard_->Hold();
  clock_.Advance(5);
  const std::size_t sent = keyboard_->sent.size();
  // Events from before the hold count as answered, so one more step of up to four characters may
  // still go out.
  EXPECT_LE(sent, keyboard_->answered_before_hold + 8);
  clock_.Advance(500);
  EXPECT_EQ(keyboard_->sent.size(), sent);  // waits for the answers
  keyboard_->held = false;
  TypeAll();
  // 100 letters and Enter are 101 keys, each a press and a release.
  EXPECT_EQ(keyboard_->sent.size(), 202u);
}

TEST_F(PortalKeySenderTest, AStopEndsTheTypingWithNoKeyHeld) {
  for (const std::int64_t stop_at_ms : {30, 31}) {
    SCOPED_TRACE(stop_at_ms);
    keyboard_->sent.clear();
    sender_->Send(std::string(100, 'a') + "{ENTER}");
    sender_->Send("next{ENTER}");
    clock_.Advance(stop_at_ms);
    const std::size_t typed = keyboard_->sent.size();
    ASSERT_GT(typed, 1u);
    sender_->Stop();
    TypeAll();
    EXPECT_FALSE(sender_->Typing());
    // The step under way may still finish, at most eight events. The queued second message alone
    // would take ten, so this bound also shows that the stop dropped it.
    EXPECT_LE(keyboard_->sent.size(), typed + 8);
    EXPECT_EQ(keyboard_->sent.size() % 2, 0u);
    EXPECT_FALSE(keyboard_->sent.back().event.pressed);
  }
}

TEST_F(PortalKeySenderTest, AFailedPortalIsShownOnceAndTypesNothing) {
  for (const auto fails_at_ms : {0, 10}) {
    SCOPED_TRACE(fails_at_ms);
    sender_->Send(std::string(100, 'a') + "{ENTER}");
    clock_.Advance(fails_at_ms);
    keyboard_->readiness = KeysymKeyboard::Readiness::kFailed;
    const std::size_t typed = keyboard_->sent.size();
    TypeAll();
    sender_->Send("more{ENTER}");
    TypeAll();
    EXPECT_FALSE(sender_->Typing());
    EXPECT_EQ(keyboard_->sent.size(), typed);
    // The list is not cleared between passes, so this one entry also proves that the second
    // failure added no box.
    EXPECT_EQ(boxes_.errors, std::vector<std::string>{std::string(kFailedText)});
    // Makes the keyboard usable again, so that the second pass can fail ten milliseconds after
    // Send instead of at once.
    keyboard_->readiness = KeysymKeyboard::Readiness::kReady;
  }
}

}  // namespace
}  // namespace parleon::wayland
