#include "platform/wayland/wayland_key_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "platform/wayland/keymap_plan.h"

namespace parleon::wayland {
namespace {

// Records what reaches the compositor: keymaps and keys with the moment their Flush sent them.
class RecordingKeyboard : public KeymapKeyboard {
 public:
  explicit RecordingKeyboard(fakes::FakeClock& clock) : clock_(clock) {}
  bool UploadKeymap(const std::string& xkb_text) override {
    pending_.push_back({0, xkb_text});
    return connected;
  }
  bool Tap(std::uint32_t key) override {
    pending_.push_back({key, {}});
    return connected;
  }
  bool Flush() override {
    if (!connected) return false;
    if (refuse_flushes > 0) {
      --refuse_flushes;
      return true;
    }
    for (Sent& sent : pending_) sent.at_ms = clock_.Now();
    sent.insert(sent.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;
  }
  bool Unsent() const override { return !pending_.empty(); }

  struct Sent {
    std::uint32_t key;  // 0 for a keymap
    std::string keymap;
    std::int64_t at_ms = 0;
  };
  std::vector<Sent> sent;
  bool connected = true;
  int refuse_flushes = 0;  // the compositor reads nothing for this many flushes

 private:
  fakes::FakeClock& clock_;
  std::vector<Sent> pending_;
};

class WaylandKeySenderTest : public testing::Test {
 protected:
  WaylandKeySenderTest() {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    keyboard_ = keyboard.get();
    sender_ = std::make_unique<WaylandKeySender>(std::move(keyboard), clock_, boxes_);
  }
  void TypeAll() {
    while (sender_->Typing() && clock_.RunNextTick()) {
    }
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  RecordingKeyboard* keyboard_;
  std::unique_ptr<WaylandKeySender> sender_;
};

TEST_F(WaylandKeySenderTest, KeysFollowTheirKeymapAfterAQuietAndArePaced) {
  std::string many;  // more characters than a keymap holds: U+4E00 and on, in UTF-8
  for (char32_t c = 0x4E00; c < 0x4E00 + kKeysPerKeymap + 10; ++c) {
    many +=
        {'\xE4', static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  sender_->Send("ab{ENTER}");
  sender_->Send(many + "{ENTER}");
  EXPECT_TRUE(keyboard_->sent.empty());  // nothing inside Send
  TypeAll();
  EXPECT_FALSE(sender_->Typing());

  std::vector<std::uint32_t> keys;
  int keymaps = 0;
  std::int64_t keymap_at = 0;
  std::int64_t last_at = -1000;
  int keys_at_last = 0;
  for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
    if (sent.key == 0) {
      ++keymaps;
      keymap_at = sent.at_ms;
      continue;
    }
    keys.push_back(sent.key);
    EXPECT_GE(sent.at_ms - keymap_at, 20);
    keys_at_last = sent.at_ms == last_at ? keys_at_last + 1 : 1;
    EXPECT_LE(keys_at_last, 8);
    EXPECT_TRUE(sent.at_ms == last_at || sent.at_ms - last_at >= 4) << sent.at_ms;
    last_at = sent.at_ms;
  }
  EXPECT_EQ(keymaps, 3);  // one for the first message, two for the second
  EXPECT_EQ(keys.size(), 3u + kKeysPerKeymap + 10 + 1);
  EXPECT_EQ(keys[2], kReturnKey);
  EXPECT_EQ(keys.back(), kReturnKey);
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(WaylandKeySenderTest, KeysTheCompositorDidNotReadYetAreSentBeforeTypingEnds) {
  sender_->Send("a{ENTER}");
  clock_.Advance(21);  // the keymap is out
  keyboard_->refuse_flushes = 3;
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  ASSERT_EQ(keyboard_->sent.size(), 3u);
  EXPECT_EQ(keyboard_->sent.back().key, kReturnKey);
}

TEST_F(WaylandKeySenderTest, AStopEndsTheTypingBetweenTwoSteps) {
  sender_->Send(std::string(100, 'a') + "{ENTER}");
  sender_->Send("next{ENTER}");
  clock_.Advance(30);
  const std::size_t typed = keyboard_->sent.size();
  ASSERT_GT(typed, 1u);
  sender_->Stop();
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(keyboard_->sent.size(), typed);
}

TEST_F(WaylandKeySenderTest, ALostConnectionIsShownOnceAndEndsTyping) {
  sender_->Send("abc{ENTER}");
  clock_.Advance(21);
  keyboard_->connected = false;
  TypeAll();
  sender_->Send("more{ENTER}");
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(boxes_.errors,
            std::vector<std::string>{
                "Typing stopped: the connection to the Wayland compositor was lost."});
}

// Records the committed text with how many keyboard requests had gone out before it.
class RecordingCommitter : public TextCommitter {
 public:
  explicit RecordingCommitter(RecordingKeyboard& keyboard) : keyboard_(keyboard) {}
  Readiness Ready(std::span<const char32_t> typed) override {
    ++asked;
    typed_before.emplace_back(typed.begin(), typed.end());
    return readiness;
  }
  bool Commit(std::span<const char32_t> characters) override {
    if (readiness == Readiness::kWaiting || readiness == Readiness::kRefused) return false;
    commits.push_back({{characters.begin(), characters.end()}, keyboard_.sent.size()});
    return true;
  }
  void Release() override { ++releases; }

  struct Committed {
    std::u32string text;
    std::size_t after_sent;
  };
  std::vector<Committed> commits;
  Readiness readiness = Readiness::kReady;
  std::vector<std::u32string> typed_before;  // as each Ready was told
  int asked = 0;
  int releases = 0;

 private:
  RecordingKeyboard& keyboard_;
};

class CommittingSenderTest : public testing::Test {
 protected:
  CommittingSenderTest() {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    keyboard_ = keyboard.get();
    auto committer = std::make_unique<RecordingCommitter>(*keyboard_);
    committer_ = committer.get();
    sender_ = std::make_unique<WaylandKeySender>(std::move(keyboard), clock_, boxes_,
                                                 std::move(committer));
  }
  void TypeAll() {
    while (sender_->Typing() && clock_.RunNextTick()) {
    }
  }
  // The keyboard's requests: "keymap" with the keysym of its first character, or the key.
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const RecordingKeyboard::Sent& request : keyboard_->sent) {
      sent.push_back(request.key != 0 ? std::to_string(request.key)
                                      : "keymap " + FirstKeysym(request.keymap));
    }
    return sent;
  }
  static std::string FirstKeysym(const std::string& keymap) {
    const std::size_t at = keymap.find("{ [ ", keymap.find("{ [ Return ]") + 1);
    return keymap.substr(at + 4, keymap.find(' ', at + 4) - at - 4);
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  RecordingKeyboard* keyboard_;
  RecordingCommitter* committer_;
  std::unique_ptr<WaylandKeySender> sender_;
};

// "a", U+1F600, "b", Enter.
const std::string kMixed =
    "a\xF0\x9F\x98\x80"
    "b{ENTER}";

TEST_F(CommittingSenderTest, CharactersBeyondTheBasicPlaneAreCommittedAfterTheKeysBeforeThem) {
  sender_->Send(kMixed);
  TypeAll();
  const std::string a = std::to_string(KeyForCharacter(0));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"keymap U0061", a, "keymap U0062", a, "28"}));
  ASSERT_EQ(committer_->commits.size(), 1u);
  EXPECT_EQ(committer_->commits[0].text, U"\U0001F600");
  EXPECT_EQ(committer_->commits[0].after_sent, 2u);
  EXPECT_EQ(committer_->typed_before, std::vector<std::u32string>{U"a"});
  EXPECT_EQ(committer_->releases, 1);  // let go at the message's end
}

TEST_F(CommittingSenderTest, ATextBoxBehindTheKeysIsGivenALimitedWait) {
  committer_->readiness = Readiness::kBehind;
  sender_->Send(kMixed);
  const std::int64_t start = clock_.Now();
  while (committer_->commits.empty() && clock_.RunNextTick()) {
  }
  ASSERT_EQ(committer_->commits.size(), 1u);
  EXPECT_GE(clock_.Now() - start, 150);
  EXPECT_LT(clock_.Now() - start, 250);
  TypeAll();
  EXPECT_EQ(Sent().size(), 5u);  // the rest as keys
}

TEST_F(CommittingSenderTest, AWindowThatNeverAsksForTheInputMethodGetsKeysAfterOneWait) {
  committer_->readiness = Readiness::kWaiting;
  sender_->Send("\xF0\x9F\x98\x80 \xF0\x9F\x98\x80{ENTER}");
  TypeAll();
  EXPECT_TRUE(committer_->commits.empty());
  // One keymap for the whole message, as without an input method.
  const std::string emoji = std::to_string(KeyForCharacter(0));
  const std::string space = std::to_string(KeyForCharacter(1));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"keymap U1F600", emoji, space, emoji, "28"}));
  EXPECT_GE(keyboard_->sent.front().at_ms, 200);
  EXPECT_LT(keyboard_->sent.back().at_ms, 400);  // the second one waits no more
  EXPECT_EQ(committer_->releases, 1);
}

TEST_F(CommittingSenderTest, ASeatHeldByAnotherInputMethodGetsKeysAtOnce) {
  committer_->readiness = Readiness::kRefused;
  sender_->Send(kMixed);
  TypeAll();
  EXPECT_TRUE(committer_->commits.empty());
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"keymap U0061", "2", "keymap U1F600", "2", "3", "28"}));
  EXPECT_LT(keyboard_->sent.back().at_ms, 200);
}

TEST_F(CommittingSenderTest, AStopWhileWaitingForTheInputMethodTypesNothingMore) {
  committer_->readiness = Readiness::kWaiting;
  sender_->Send("\xF0\x9F\x98\x80\xF0\x9F\x98\x80{ENTER}");
  clock_.Advance(50);
  sender_->Stop();
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_TRUE(keyboard_->sent.empty());
  EXPECT_EQ(committer_->releases, 1);
}

// A focused window that answers once the clock has reached `answers_at_ms` after each question.
class FakeCatchUp : public TargetCatchUp {
 public:
  explicit FakeCatchUp(fakes::FakeClock& clock) : clock_(clock) {}
  bool Ask() override {
    asked_at_ms.push_back(clock_.Now());
    return askable;
  }
  bool Answered() override { return clock_.Now() - asked_at_ms.back() >= answer_after_ms; }

  std::vector<std::int64_t> asked_at_ms;
  bool askable = true;
  std::int64_t answer_after_ms = 100;

 private:
  fakes::FakeClock& clock_;
};

class CatchingUpSenderTest : public testing::Test {
 protected:
  CatchingUpSenderTest() {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    keyboard_ = keyboard.get();
    auto catch_up = std::make_unique<FakeCatchUp>(clock_);
    catch_up_ = catch_up.get();
    sender_ = std::make_unique<WaylandKeySender>(std::move(keyboard), clock_, boxes_, nullptr,
                                                 std::move(catch_up));
  }
  void TypeAll() {
    while (sender_->Typing() && clock_.RunNextTick()) {
    }
  }
  // When each keymap went out, and when the last key before it did.
  std::vector<std::pair<std::int64_t, std::int64_t>> KeymapsAfterKeys() const {
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    std::int64_t last_key_at = -1;
    for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
      if (sent.key != 0) last_key_at = sent.at_ms;
      if (sent.key == 0 && last_key_at >= 0) found.emplace_back(sent.at_ms, last_key_at);
    }
    return found;
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  RecordingKeyboard* keyboard_;
  FakeCatchUp* catch_up_;
  std::unique_ptr<WaylandKeySender> sender_;
};

TEST_F(CatchingUpSenderTest, ANewKeymapWaitsUntilTheWindowHasCaughtUpWithTheKeysBefore) {
  sender_->Send("ab{ENTER}");
  sender_->Send("cd{ENTER}");
  TypeAll();
  ASSERT_EQ(catch_up_->asked_at_ms.size(), 1u);  // not before the first keymap: no key yet
  const auto keymaps = KeymapsAfterKeys();
  ASSERT_EQ(keymaps.size(), 1u);
  EXPECT_GE(catch_up_->asked_at_ms[0], keymaps[0].second);
  EXPECT_GE(keymaps[0].first, catch_up_->asked_at_ms[0] + 100);
  EXPECT_EQ(keyboard_->sent.size(), 8u);
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(CatchingUpSenderTest, AWindowThatCannotBeAskedIsNotWaitedFor) {
  catch_up_->askable = false;
  sender_->Send("ab{ENTER}");
  sender_->Send("cd{ENTER}");
  TypeAll();
  EXPECT_EQ(catch_up_->asked_at_ms.size(), 1u);
  const auto keymaps = KeymapsAfterKeys();
  ASSERT_EQ(keymaps.size(), 1u);
  EXPECT_LT(keymaps[0].first - keymaps[0].second, 100);
}

TEST_F(CatchingUpSenderTest, AWindowThatStopsAnsweringEndsTheMessageWithoutItsEnterAndSaysSo) {
  catch_up_->answer_after_ms = 1'000'000;
  std::string many;  // more distinct characters than a keymap holds: U+4E00 and on, in UTF-8
  for (char32_t c = 0x4E00; c < 0x4E00 + kKeysPerKeymap + 1; ++c) {
    many +=
        {'\xE4', static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  sender_->Send(many + "{ENTER}");
  TypeAll();
  EXPECT_EQ(keyboard_->sent.size(), 1 + kKeysPerKeymap);  // the first keymap and its keys
  EXPECT_GE(clock_.Now(), 5000);
  EXPECT_EQ(boxes_.errors,
            std::vector<std::string>{"Typing stopped: the window typed into stopped answering, "
                                     "so the rest of the message and its Enter were not typed."});
}

TEST_F(CatchingUpSenderTest, AStopWhileWaitingForTheWindowSendsNoNewKeymap) {
  catch_up_->answer_after_ms = 1'000'000;
  sender_->Send("ab{ENTER}");
  sender_->Send("cd{ENTER}");
  clock_.Advance(200);
  const std::size_t sent = keyboard_->sent.size();
  sender_->Stop();
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(keyboard_->sent.size(), sent);
  EXPECT_TRUE(boxes_.errors.empty());

  // The keys before the stop are still waited on before the next message's keymap.
  catch_up_->answer_after_ms = 100;
  sender_->Send("ef{ENTER}");
  TypeAll();
  EXPECT_EQ(catch_up_->asked_at_ms.size(), 2u);
  EXPECT_GE(keyboard_->sent[sent].at_ms, catch_up_->asked_at_ms.back() + 100);
}

}  // namespace
}  // namespace parleon::wayland
