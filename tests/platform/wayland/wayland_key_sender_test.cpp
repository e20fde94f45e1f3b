/*
 * Runs a WaylandKeySender against fakes and checks what leaves it, in which order and at which
 * moment of a fake clock. Send queues a message and the sending happens in clock ticks, so a test
 * calls Send, lets ticks run through TypeAll or Advance, then reads the recorded requests and
 * error boxes. Fakes handed over as unique_ptr are watched through raw pointers or references,
 * which hold as long as the sender that received them. The fixtures differ in what the sender gets
 * besides a keyboard and a focus fake: nothing more, a text committer, or a catch-up fake.
 */
#include "platform/wayland/wayland_key_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "platform/wayland/keymap_plan.h"

namespace parleon::wayland {
namespace {

// Records what reaches the compositor: keymaps and keys with the moment their Flush sent them,
// and answers each Flush that sent something once `answer_after_ms` have passed.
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
  // A refused flush still starts the time of the answer, and later flushes of the same requests
  // leave asked_at_ alone. With two requests refused at 5 and sent at 8, asked_for_ stays 2 and
  // asked_at_ stays 5, so the answer time reported later includes the refusal.
  bool Flush() override {
    if (!connected) return false;
    if (pending_.size() > asked_for_) {  // something new: asked to answer, as the real one is
      // asked_for_ is 0 once the batch before has gone out, so a batch that grows while it is
      // refused does not count as sent too early. The very first flush has no asked_at_ and
      // nothing before it to be answered.
      if (asked_at_ && asked_for_ == 0 && !LastSentAnswered()) ++sent_unanswered;
      asked_at_ = clock_.Now();
      asked_for_ = pending_.size();
    }
    if (pending_.empty()) return true;
    // A refusal is not a lost connection: the flush returns true, the requests stay pending, and
    // Unsent() reports them.
    if (refuse_flushes > 0) {
      --refuse_flushes;
      return true;
    }
    for (Sent& sent : pending_) sent.at_ms = clock_.Now();
    sent.insert(sent.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Nothing is pending now, so a single new request already exceeds this count and is asked
    // about afresh.
    asked_for_ = 0;
    sent_at_ = clock_.Now();
    return true;
  }
  bool Unsent() const override { return !pending_.empty(); }
  std::optional<double> AnswerMs() override { return Answer(); }

  // The keys of each Flush, in order, keymaps left out.
  std::vector<std::size_t> Batches() const {
    // Keys are grouped by their time stamp, so flushes within the same millisecond count as one
    // batch: keys at 5, 5 and 9 give {2, 1}. Starting `at` at -1 makes a key sent at 0 open a
    // batch too, before back() is used.
    std::vector<std::size_t> batches;
    std::int64_t at = -1;
    for (const Sent& one : sent) {
      if (one.key == 0) continue;
      if (one.at_ms != at) batches.push_back(0);
      ++batches.back();
      at = one.at_ms;
    }
    return batches;
  }

  struct Sent {
    std::uint32_t key;  // 0 for a keymap
    std::string keymap;
    std::int64_t at_ms = 0;
  };
  std::vector<Sent> sent;
  bool connected = true;
  bool answering = true;
  std::int64_t answer_after_ms = 0;
  int refuse_flushes = 0;   // the compositor reads nothing for this many flushes
  int sent_unanswered = 0;  // flushes that sent keys before the one before was answered

 private:
  bool LastSentAnswered() const {
    return connected && answering && clock_.Now() - sent_at_ >= answer_after_ms;
  }
  // Counts from the asking to the moment of the call, not to the moment the answer became due, so
  // a late poll reads a larger value. Asked at 10, sent at 12, with answer_after_ms 3: a poll at
  // 14 gets nothing, one at 15 gets 5, one at 20 gets 10.
  std::optional<double> Answer() const {
    if (!asked_at_ || !pending_.empty() || !LastSentAnswered()) return std::nullopt;
    return static_cast<double>(clock_.Now() - *asked_at_);
  }

  fakes::FakeClock& clock_;
  std::vector<Sent> pending_;
  // How many of them an earlier flush has already asked about; a larger pending_ means something
  // new was queued.
  std::size_t asked_for_ = 0;  // of the pending requests
  std::optional<std::int64_t> asked_at_;
  std::int64_t sent_at_ = 0;
};

// Tells the kind of the focused window at once, or never.
class FakeFocus : public FrontWindow {
 public:
  explicit FakeFocus(std::optional<bool> x11) : x11_(x11) {}
  bool Ask() override {
    ++asked;
    return true;
  }
  std::optional<bool> IsX11() override { return x11_; }
  std::optional<std::size_t> UnreadBytes() override { return unread; }
  int asked = 0;
  // Empty means that no count is known; a test sets it to hold the keys back or let them go on.
  std::optional<std::size_t> unread;

 private:
  std::optional<bool> x11_;
};

// The sender here has no committer and no catch-up, and its focus is an X11 window unless a test
// calls MakeSender again.
class WaylandKeySenderTest : public testing::Test {
 protected:
  WaylandKeySenderTest() { MakeSender(std::make_unique<FakeFocus>(true)); }
  void MakeSender(std::unique_ptr<FrontWindow> focus) {
    // The old keyboard goes with the old sender, so keyboard_ dangles until it is set again two
    // lines on.
    sender_.reset();
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    keyboard_ = keyboard.get();
    sender_ =
        std::make_unique<WaylandKeySender>(std::move(keyboard), std::move(focus), clock_, boxes_);
  }
  // Ends when the sender has finished or when no tick is left to run. The second condition keeps a
  // sender that stalls without a scheduled tick from hanging the test; Typing() then still returns
  // true.
  void TypeAll() {
    while (sender_->Typing() && clock_.RunNextTick()) {
    }
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  RecordingKeyboard* keyboard_;
  // Declared last so that it is destroyed first: its keyboard holds a reference to clock_.
  std::unique_ptr<WaylandKeySender> sender_;
};

// The first byte is fixed, which covers code points up to U+4FFF, so count may be at most 512.
// U+4E00 gives E4 B8 80: 0x4E00 >> 6 is 0x138, its low six bits are 0x38, and 0x80 is added to
// them.
std::string ManyDistinctCharacters(std::size_t count) {  // U+4E00 and on, in UTF-8
  std::string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + count; ++c) {
    many +=
        {'\xE4', static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return many;
}

TEST_F(WaylandKeySenderTest, KeysFollowTheirKeymapAfterQuietsAndEachBatchItsAnswer) {
  sender_->Send("ab{ENTER}");
  // Ten characters more than one keymap holds, so this message has to change keymaps halfway.
  sender_->Send(ManyDistinctCharacters(kKeysPerKeymap + 10) + "{ENTER}");
  EXPECT_TRUE(keyboard_->sent.empty());  // nothing inside Send
  TypeAll();
  EXPECT_FALSE(sender_->Typing());

  std::vector<std::uint32_t> keys;
  int keymaps = 0;
  std::int64_t keymap_at = 0;
  // Far enough in the past that the first keymap, which has no keys before it, passes the check of
  // the quiet.
  std::int64_t last_key_at = -1000;
  for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
    if (sent.key == 0) {
      ++keymaps;
      EXPECT_GE(sent.at_ms - last_key_at, 2);  // the old keymap's keys had their quiet
      keymap_at = sent.at_ms;
      continue;
    }
    keys.push_back(sent.key);
    EXPECT_GE(sent.at_ms - keymap_at, 1 + 3);  // the keymap's answer, then its quiet
    last_key_at = sent.at_ms;
  }
  EXPECT_EQ(keymaps, 3);  // one for the first message, two for the second
  // "a", "b" and Enter make the first 3; the last 1 is the second message's Enter.
  EXPECT_EQ(keys.size(), 3u + kKeysPerKeymap + 10 + 1);
  EXPECT_EQ(keys[2], kReturnKey);
  EXPECT_EQ(keys.back(), kReturnKey);
  EXPECT_EQ(keyboard_->sent_unanswered, 0);
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(WaylandKeySenderTest, BatchesFollowHowFastTheCompositorAnswers) {
  struct Case {
    std::int64_t answer_after_ms;
    std::size_t last_batch;  // of a long stretch on one keymap, once the pace has settled
  };
  for (const Case test :
       {Case{0, KeyPace::kMostKeys}, Case{2, KeyPace::kFirstKeys}, Case{6, KeyPace::kFewestKeys}}) {
    // A new sender for each case starts with a fresh pace, while the clock runs on from the case
    // before. Its window is native, and one repeated character needs one keymap, so the answer
    // time is what makes the batches differ.
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    RecordingKeyboard& recorded = *keyboard;
    recorded.answer_after_ms = test.answer_after_ms;
    WaylandKeySender sender(std::move(keyboard), std::make_unique<FakeFocus>(false), clock_,
                            boxes_);
    sender.Send(std::string(1600, 'a'));
    while (sender.Typing() && clock_.RunNextTick()) {
    }
    const std::vector<std::size_t> batches = recorded.Batches();
    // Has to stop the test here, because size() - 2 would wrap around with fewer than two batches.
    ASSERT_GE(batches.size(), 2u) << test.answer_after_ms << " ms";
    // The last batch holds whatever keys were left over, so the one before it shows the settled
    // size.
    EXPECT_EQ(batches[batches.size() - 2], test.last_batch) << test.answer_after_ms << " ms";
    EXPECT_EQ(recorded.sent_unanswered, 0);
  }
}

TEST_F(WaylandKeySenderTest,
       OnlyAnX11WindowOrOneOfUnknownKindGetsQuietsFewerKeysAndTheWholeKeymap) {
  // Holds a unique_ptr and cannot be copied, so the loop below takes the cases by reference and
  // moves each focus out.
  struct Case {
    const char* what;
    std::unique_ptr<FrontWindow> focus;
    bool x11_pace;
  };
  Case cases[] = {
      {"native", std::make_unique<FakeFocus>(false), false},
      {"X11", std::make_unique<FakeFocus>(true), true},
      {"not told", nullptr, true},
      {"no answer", std::make_unique<FakeFocus>(std::nullopt), true},
  };
  for (Case& test : cases) {
    MakeSender(std::move(test.focus));
    // "a" and the kKeysPerKeymap others are one character too many for a keymap, which forces one
    // change of keymap after the long stretch of "a".
    sender_->Send(std::string(1000, 'a') + ManyDistinctCharacters(kKeysPerKeymap));
    TypeAll();
    std::int64_t keymap_at = 0;
    std::int64_t last_key_at = 0;
    std::vector<std::int64_t> after_keymap;   // from each keymap to its first key
    std::vector<std::int64_t> before_keymap;  // from the last key to the next keymap
    for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
      if (sent.key == 0) {
        // keymap_at exceeds last_key_at just until the first key after a keymap is seen, so later
        // keys of that keymap add no entry. Both start at 0, so this counts on the first keymap
        // leaving after time 0.
        keymap_at = sent.at_ms;
        if (last_key_at > 0) before_keymap.push_back(keymap_at - last_key_at);
      } else if (keymap_at > last_key_at) {
        after_keymap.push_back(sent.at_ms - keymap_at);
      }
      if (sent.key != 0) last_key_at = sent.at_ms;
    }
    // Two keymaps give two gaps to a first key, but the first keymap has no key before it, hence
    // one gap the other way. The checks below index into both lists and need these sizes.
    ASSERT_EQ(after_keymap.size(), 2u) << test.what;
    ASSERT_EQ(before_keymap.size(), 1u) << test.what;
    const std::vector<std::size_t> batches = keyboard_->Batches();
    const std::size_t largest = *std::max_element(batches.begin(), batches.end());
    // Xwayland gets the complete keymap, a native window the small one.
    for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
      if (sent.key == 0) {
        EXPECT_EQ(sent.keymap.find("\"complete\"") != std::string::npos, test.x11_pace)
            << test.what;
      }
    }
    if (test.x11_pace) {
      EXPECT_EQ(largest, KeyPace::kMostKeysForX11) << test.what;
      EXPECT_GE(after_keymap[1], 1 + 10) << test.what;        // the answer, then Xwayland's quiet
      EXPECT_GE(before_keymap[0], 1 + 2 + 150) << test.what;  // 1,000 keys and more
    } else {
      EXPECT_EQ(largest, KeyPace::kMostKeys) << test.what;
      EXPECT_EQ(after_keymap[1], 1) << test.what;  // the answer alone
      EXPECT_EQ(before_keymap[0], 1) << test.what;
    }
  }
}

TEST_F(WaylandKeySenderTest, KeysWaitWhileTheWindowHasMuchUnreadAndAWindowThatStopsIsShown) {
  auto owned = std::make_unique<FakeFocus>(false);
  // Keeps hold of the fake after the sender takes it over, so the unread count can change in the
  // middle of typing.
  FakeFocus& focus = *owned;
  MakeSender(std::move(owned));
  sender_->Send(std::string(1000, 'a') + "{ENTER}");
  clock_.Advance(10);
  const std::size_t before = keyboard_->sent.size();
  ASSERT_GT(before, 1u);
  // The limit itself still lets keys through: one byte more holds them, and setting exactly
  // kMostUnreadBytes below releases them.
  focus.unread = KeyPace::kMostUnreadBytes + 1;
  clock_.Advance(1);  // at most the batch on its way
  const std::size_t behind = keyboard_->sent.size();
  clock_.Advance(500);
  EXPECT_EQ(keyboard_->sent.size(), behind);
  focus.unread = KeyPace::kMostUnreadBytes;
  TypeAll();
  // One keymap, 1,000 times "a" and Enter: the pause neither dropped nor repeated a key.
  EXPECT_EQ(keyboard_->sent.size(), 1u + 1000 + 1);
  EXPECT_TRUE(boxes_.errors.empty());

  focus.unread = KeyPace::kMostUnreadBytes + 1;
  const std::int64_t stuck_at = clock_.Now();
  // "more" needs characters the current keymap lacks. Its new keymap still goes out, since unread
  // bytes hold back keys and not keymaps, and after at least ten seconds the sender gives up.
  sender_->Send("more{ENTER}");
  TypeAll();
  EXPECT_GE(clock_.Now() - stuck_at, 10000);
  EXPECT_EQ(keyboard_->sent.size(), 1u + 1000 + 1 + 1);  // the keymap, and no key
  EXPECT_EQ(boxes_.errors,
            std::vector<std::string>{
                "Typing stopped: the window with the focus has stopped taking keys."});
}

// The waits are compared with those of a compositor that answers at once: from a keymap to its
// keys 8 + 12 = 20 ms instead of 1 + 3, from the last key to the next keymap 8 + 30 = 38 ms.
TEST_F(WaylandKeySenderTest, QuietsAroundAKeymapGrowWhenTheCompositorAnswersSlowly) {
  keyboard_->answer_after_ms = 8;
  sender_->Send(std::string(200, 'a') + ManyDistinctCharacters(kKeysPerKeymap));
  TypeAll();
  std::int64_t last_key_at = 0;
  std::int64_t keymap_at = 0;
  for (const RecordingKeyboard::Sent& sent : keyboard_->sent) {
    if (sent.key != 0) {
      if (sent.at_ms - keymap_at < 8 + 12) ADD_FAILURE() << "a key at " << sent.at_ms;
      last_key_at = sent.at_ms;
      continue;
    }
    // The last batch's answer, then the quiet.
    if (last_key_at > 0) {
      EXPECT_GE(sent.at_ms - last_key_at, 8 + 30);
    }
    keymap_at = sent.at_ms;
  }
}

TEST_F(WaylandKeySenderTest, WritesTheSocketRefusedAreSentLaterAndSlowTheKeys) {
  // The refusals fall on the first requests, and the recorder counts their answer from the first
  // refused flush, so the sender sees a slow compositor from the start.
  keyboard_->refuse_flushes = 3;
  sender_->Send(std::string(40, 'a') + "{ENTER}");
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  const std::vector<std::size_t> batches = keyboard_->Batches();
  ASSERT_FALSE(batches.empty());
  EXPECT_EQ(batches.front(), KeyPace::kFewestKeys);
  // One keymap, 40 letters and Enter, 42 requests in total: what was refused is sent once, neither
  // lost nor doubled.
  ASSERT_EQ(keyboard_->sent.size(), 1u + 40 + 1);
  EXPECT_EQ(keyboard_->sent.back().key, kReturnKey);
}

TEST_F(WaylandKeySenderTest, ACompositorThatStopsAnsweringIsShownAsLostAfterTwoSeconds) {
  // The connection still accepts requests, but AnswerMs() stays empty. Keys wait for the answer to
  // their keymap, so none of them goes out before the sender gives up.
  keyboard_->answering = false;
  sender_->Send("abc{ENTER}");
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_GE(clock_.Now(), 2000);
  EXPECT_LT(clock_.Now(), 2100);
  EXPECT_EQ(keyboard_->sent.size(), 1u);  // the keymap alone
  EXPECT_EQ(boxes_.errors,
            std::vector<std::string>{
                "Typing stopped: the connection to the Wayland compositor was lost."});
}

TEST_F(WaylandKeySenderTest, AStopEndsTheTypingBetweenTwoSteps) {
  sender_->Send(std::string(1000, 'a') + "{ENTER}");
  sender_->Send("next{ENTER}");
  // Long enough for the keymap, its quiet and some batches, yet too short for the whole message;
  // the two assertions below make sure of both.
  clock_.Advance(30);
  const std::size_t typed = keyboard_->sent.size();
  ASSERT_GT(typed, 1u);
  ASSERT_LT(typed, 1000u);
  sender_->Stop();
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  // The queued second message is dropped as well, or its keymap and keys would have raised the
  // count.
  EXPECT_EQ(keyboard_->sent.size(), typed);
}

TEST_F(WaylandKeySenderTest, ALostConnectionIsShownOnceAndEndsTyping) {
  sender_->Send("abc{ENTER}");
  clock_.Advance(21);
  keyboard_->connected = false;
  TypeAll();
  // Sending again after the loss ends without typing and without a second error box.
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
  // Gives back the readiness the test has set, whatever the text, and keeps that text so a test
  // can check what the sender believes the box should show.
  Readiness Ready(std::span<const char32_t> typed) override {
    ++asked;
    typed_before.emplace_back(typed.begin(), typed.end());
    return readiness;
  }
  bool Commit(std::span<const char32_t> characters) override {
    // kReady and kBehind both accept the text, so a sender that is tired of waiting for a box that
    // lags can still commit.
    if (readiness == Readiness::kWaiting || readiness == Readiness::kRefused) return false;
    // sent holds flushed requests, so keys still pending at this moment would not be counted.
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

// Uses a native window, so the long X11 quiets do not blur the times measured here. The committer
// reads the keyboard through a reference, and the sender receives both.
class CommittingSenderTest : public testing::Test {
 protected:
  CommittingSenderTest() {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    keyboard_ = keyboard.get();
    auto committer = std::make_unique<RecordingCommitter>(*keyboard_);
    committer_ = committer.get();
    sender_ =
        std::make_unique<WaylandKeySender>(std::move(keyboard), std::make_unique<FakeFocus>(false),
                                           clock_, boxes_, std::move(committer));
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
  // Starts one past the entry of Return, so that the next "{ [ " belongs to the first character,
  // then takes what stands between it and the next space: "{ [ U0061 ]" gives "U0061". This relies
  // on Return coming before the characters in the keymap's text.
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
  const std::string b = std::to_string(KeyForCharacter(1));
  // "b" goes on a keymap that keeps "a" where it was.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"keymap U0061", a, "keymap U0061", b, "28"}));
  ASSERT_EQ(committer_->commits.size(), 1u);
  EXPECT_EQ(committer_->commits[0].text, U"\U0001F600");
  // The two requests are the keymap and "a", so both had left before the commit.
  EXPECT_EQ(committer_->commits[0].after_sent, 2u);
  EXPECT_EQ(committer_->typed_before, std::vector<std::u32string>{U"a"});
  EXPECT_EQ(committer_->releases, 1);  // let go at the message's end
}

TEST_F(CommittingSenderTest, KeysBetweenCommitsThatTheKeymapHoldsNeedNoNewOne) {
  // "a", a space, an emoji, a space, another emoji, a space, "a". The keys use two characters,
  // both on the first keymap, so the commits between them cause no change of keymap.
  sender_->Send("a \xF0\x9F\x98\x80 \xF0\x9F\x98\x83 a{ENTER}");
  TypeAll();
  const std::string a = std::to_string(KeyForCharacter(0));
  const std::string space = std::to_string(KeyForCharacter(1));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"keymap U0061", a, space, space, space, a, "28"}));
  EXPECT_EQ(committer_->commits.size(), 2u);
}

TEST_F(CommittingSenderTest, ACommitAfterKeysAfterACommitWaitsForTheBoxToShowBoth) {
  // U+1D11E, a space, U+10FFFD: the box's text before the first commit ends with a space too.
  sender_->Send("\xF0\x9D\x84\x9E \xF4\x8F\xBF\xBD");
  TypeAll();
  ASSERT_EQ(committer_->commits.size(), 2u);
  // The second question carries the committed character together with the space typed after it. A
  // space alone would also match a box that shows neither yet.
  EXPECT_EQ(committer_->typed_before, (std::vector<std::u32string>{U"", U"\U0001D11E "}));
}

TEST_F(CommittingSenderTest, ATextBoxBehindTheKeysIsGivenALimitedWait) {
  committer_->readiness = Readiness::kBehind;
  sender_->Send(kMixed);
  const std::int64_t start = clock_.Now();
  // Stops at the first commit, so the clock then reads how long the sender waited before it
  // committed anyway.
  while (committer_->commits.empty() && clock_.RunNextTick()) {
  }
  ASSERT_EQ(committer_->commits.size(), 1u);
  EXPECT_GE(clock_.Now() - start, 150);
  EXPECT_LT(clock_.Now() - start, 250);
  TypeAll();
  EXPECT_EQ(Sent().size(), 5u);  // the rest as keys
}

TEST_F(CommittingSenderTest, AWindowThatNeverAsksForTheInputMethodGetsKeysAfterOneWait) {
  // The input method never becomes ready, so the sender waits about 200 ms once and then types the
  // emoji as keys. A second wait of that length would push the last key to 400 ms or later.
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
            (std::vector<std::string>{"keymap U0061", "2", "keymap U0061", "3", "4", "28"}));
  EXPECT_LT(keyboard_->sent.back().at_ms, 200);
}

TEST_F(CommittingSenderTest, AStopWhileWaitingForTheInputMethodTypesNothingMore) {
  committer_->readiness = Readiness::kWaiting;
  sender_->Send("\xF0\x9F\x98\x80\xF0\x9F\x98\x80{ENTER}");
  // Well inside the wait of about 200 ms, so the stop arrives before the sender falls back to
  // keys. The input method has to be let go all the same.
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
  // Counts from the latest question and needs at least one Ask() before it, since back() on an
  // empty list is undefined.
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
    sender_ =
        std::make_unique<WaylandKeySender>(std::move(keyboard), std::make_unique<FakeFocus>(false),
                                           clock_, boxes_, nullptr, std::move(catch_up));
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
  // Two keymaps and two times three keys.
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
  // The question is still asked and recorded, but the gap stays under the 100 ms that an answer
  // would have taken.
  EXPECT_LT(keymaps[0].first - keymaps[0].second, 100);
}

TEST_F(CatchingUpSenderTest, AnX11WindowThatAnswersIsWaitedForInsteadOfTheFixedQuietBeforeAKeymap) {
  struct Case {
    bool askable;
    std::int64_t fewest_ms;  // from the last key to the next keymap
    std::int64_t most_ms;
  };
  // With an answer that is there at once, the gap shrinks to the short quiet, 3 to 10 ms. A window
  // that cannot be asked gets the fixed quiet on top, so at least 153 ms.
  for (const Case test : {Case{true, 1 + 2, 10}, Case{false, 1 + 2 + 150, 1000}}) {
    auto keyboard = std::make_unique<RecordingKeyboard>(clock_);
    RecordingKeyboard& recorded = *keyboard;
    auto catch_up = std::make_unique<FakeCatchUp>(clock_);
    catch_up->askable = test.askable;
    catch_up->answer_after_ms = 0;
    WaylandKeySender sender(std::move(keyboard), std::make_unique<FakeFocus>(true), clock_, boxes_,
                            nullptr, std::move(catch_up));
    sender.Send(std::string(1000, 'a') + ManyDistinctCharacters(kKeysPerKeymap));
    while (sender.Typing() && clock_.RunNextTick()) {
    }
    std::int64_t last_key_at = -1;
    std::vector<std::int64_t> gaps;
    for (const RecordingKeyboard::Sent& sent : recorded.sent) {
      if (sent.key != 0) last_key_at = sent.at_ms;
      if (sent.key == 0 && last_key_at >= 0) gaps.push_back(sent.at_ms - last_key_at);
    }
    ASSERT_EQ(gaps.size(), 1u) << test.askable;
    EXPECT_GE(gaps[0], test.fewest_ms) << test.askable;
    EXPECT_LE(gaps[0], test.most_ms) << test.askable;
  }
}

TEST_F(CatchingUpSenderTest, AWindowThatStopsAnsweringEndsTheMessageWithoutItsEnterAndSaysSo) {
  // Far longer than the sender's patience, so in effect the window never answers.
  catch_up_->answer_after_ms = 1'000'000;
  std::string many;  // more distinct characters than a keymap holds: U+4E00 and on, in UTF-8
  for (char32_t c = 0x4E00; c < 0x4E00 + kKeysPerKeymap + 1; ++c) {
    many +=
        {'\xE4', static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  sender_->Send(many + "{ENTER}");
  TypeAll();
  // The character that needed the second keymap and the Enter are missing, so a message cut short
  // is not submitted.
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
  // Enough for the first message to be typed and for the sender to be waiting before the second
  // keymap.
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
  // `sent` was the count at the stop, so this index is the first request after it, the new
  // message's keymap. It follows a fresh question, the second one, and not the one left open by
  // the stop.
  EXPECT_GE(keyboard_->sent[sent].at_ms, catch_up_->asked_at_ms.back() + 100);
}

}  // namespace
}  // namespace parleon::wayland
