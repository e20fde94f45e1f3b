#include "platform/wayland/portal_key_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kFailedText =
    "Parleon could not type: the desktop's remote-desktop portal is missing, did not allow "
    "typing, or stopped answering.";

// Records the events the portal took, with their moment; its session starts when told, and the
// portal answers the events when told.
class RecordingKeyboard : public KeysymKeyboard {
 public:
  explicit RecordingKeyboard(fakes::FakeClock& clock) : clock_(clock) {}
  Readiness Ready() override {
    ++questions;
    return readiness;
  }
  bool Send(KeysymEvent event) override {
    if (readiness != Readiness::kReady) return false;
    sent.push_back({event, clock_.Now()});
    if (!answer_later) return true;
    ++unanswered;
    if (unanswered > most_unanswered) most_unanswered = unanswered;
    return true;
  }
  std::size_t Unanswered() const override { return unanswered; }

  struct Sent {
    KeysymEvent event;
    std::int64_t at_ms;
  };
  std::vector<Sent> sent;
  Readiness readiness = Readiness::kReady;
  int questions = 0;
  bool answer_later = false;
  std::size_t unanswered = 0;
  std::size_t most_unanswered = 0;

 private:
  fakes::FakeClock& clock_;
};

class PortalKeySenderTest : public testing::Test {
 protected:
  PortalKeySenderTest() {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    keyboard_ = keyboard.get();
    sender_ = std::make_unique<PortalKeySender>(std::move(keyboard), clock_, boxes_);
  }
  void TypeAll() {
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
  RecordingKeyboard* keyboard_;
  std::unique_ptr<PortalKeySender> sender_;
};

TEST_F(PortalKeySenderTest, TypesEachCharacterAsAPressAndReleaseAtAPace) {
  const std::string text = "Hello, World! ~{}|:\"<>?";
  sender_->Send(text + "{ENTER}");
  EXPECT_TRUE(keyboard_->sent.empty());  // nothing inside Send
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(Events(), PortalKeyEvents(ReadKeySyntax(text + "{ENTER}")));
  std::int64_t last_at = -1000;
  int at_last = 0;
  for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
    at_last = sent.at_ms == last_at ? at_last + 1 : 1;
    EXPECT_LE(at_last, 2);
    EXPECT_TRUE(sent.at_ms == last_at || sent.at_ms - last_at >= 2) << sent.at_ms;
    last_at = sent.at_ms;
  }
  EXPECT_TRUE(boxes_.errors.empty());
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
  clock_.Advance(50);
  EXPECT_TRUE(keyboard_->sent.empty());
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(PortalKeySenderTest, NoMoreIsSentWhileThePortalIsBehind) {
  keyboard_->answer_later = true;
  sender_->Send(std::string(100, 'a') + "{ENTER}");
  clock_.Advance(100);
  const std::size_t sent = keyboard_->sent.size();
  EXPECT_LT(sent, 202u);
  clock_.Advance(100);
  EXPECT_EQ(keyboard_->sent.size(), sent);  // waits for answers
  keyboard_->answer_later = false;
  keyboard_->unanswered = 0;
  TypeAll();
  EXPECT_EQ(keyboard_->sent.size(), 202u);
  EXPECT_LE(keyboard_->most_unanswered, 2u);
}

TEST_F(PortalKeySenderTest, AStopEndsTheTypingWithNoKeyHeld) {
  sender_->Send(std::string(100, 'a') + "{ENTER}");
  sender_->Send("next{ENTER}");
  clock_.Advance(30);
  const std::size_t typed = keyboard_->sent.size();
  ASSERT_GT(typed, 1u);
  sender_->Stop();
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(keyboard_->sent.size(), typed);
  EXPECT_FALSE(keyboard_->sent.back().event.pressed);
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
    EXPECT_EQ(boxes_.errors, std::vector<std::string>{std::string(kFailedText)});
    keyboard_->readiness = KeysymKeyboard::Readiness::kReady;
  }
}

}  // namespace
}  // namespace parleon::wayland
