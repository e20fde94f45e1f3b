#include "platform/x11/x11_key_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"

namespace parleon::x11 {
namespace {

constexpr int kShiftKey = 50;
constexpr int kReturnKey = 36;
constexpr int kSpaceKey = 65;
constexpr int kFirstLetterKey = 10;
constexpr std::uint32_t kShift = 1;
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;
const std::vector<int> kSpareKeycodes = {200, 201, 202};  // six characters a batch
constexpr std::string_view kStoppedAnsweringText =
    "Typing stopped: the window typed into stopped answering, so the rest of the message and "
    "its Enter were not typed.";

// How the target shows that it has taken in its keys.
enum class Shows {
  kPings,        // it answers a ping once it has
  kReadAndRest,  // what it has read can be seen, and whether it is back waiting for input
  kReadOnly,     // what it has read can be seen, and it handles each key as it reads it
  kReadAndBusy,  // what it has read can be seen, but it never comes to rest
};

// An X server with a keyboard of letters, space and Return, three free keycodes, and a focused
// target that takes in the keys sent only when it shows it, with the keymap it finds then: what
// it types shows whether every key was read with the mapping it was typed with. The keysyms of
// the free keycodes are kept by the test, so that they outlive the sender.
class RecordingServer : public KeyboardServer {
 public:
  using FreeKeycodes = std::map<int, std::vector<std::uint32_t>>;
  RecordingServer(fakes::FakeClock& clock, FreeKeycodes& symbols)
      : symbols(symbols), clock_(clock) {}

  std::optional<std::string_view> Unusable() const override {
    return lost ? std::optional(kConnectionLostText) : std::nullopt;
  }
  TargetProfile FocusProfile() override { return {}; }
  TypingModifiers SetUserModifiersAside() override { return {}; }
  void PutUserModifiersBack() override {}
  std::optional<KeymapView> ReadKeymap(std::span<const SpareKey> ours,
                                       const TypingModifiers&) override {
    KeymapView view;
    for (char letter = 'a'; letter <= 'z'; ++letter) view.keys[letter] = {LetterKey(letter), 0};
    view.keys[U' '] = {kSpaceKey, 0};
    view.keys[kEnterPress] = {kReturnKey, 0};
    view.modifier_keys[0] = kShiftKey;
    for (int keycode : kSpareKeycodes) {
      if (symbols[keycode].empty() || symbols[keycode] == SymbolsPut(ours, keycode)) {
        view.spare_keycodes.push_back(keycode);
      }
    }
    view.spare_level_mods = {0, kShift};
    return view;
  }
  bool KeymapChanged() override { return std::exchange(changed_, false); }
  bool RemapSpares(std::span<const SpareKey> mapped, std::span<const SpareKey> wanted) override {
    ++remaps;
    if (handled_at_) remap_after_handled.push_back(clock_.Now() - *handled_at_);
    if (remaps == stall_at_remap) unanswered_until_ = clock_.Now() + stall_ms;
    for (const SpareKey& key : mapped) {
      if (symbols[key.keycode] == SymbolsPut(mapped, key.keycode)) symbols[key.keycode].clear();
    }
    for (const SpareKey& key : wanted) symbols[key.keycode] = SymbolsPut(wanted, key.keycode);
    return true;
  }
  void SendKeyEvent(int keycode, bool press) override { queued_.push_back({keycode, press}); }
  void Flush() override {}
  void Sync() override {}
  bool Ping() override { return shows == Shows::kPings; }
  void PingAgain() override {}
  bool PingAnswered(int) override {
    if (Stalled()) return false;
    TakeIn();
    return true;
  }
  void EndPing() override {}
  bool WatchFocusInput() override { return shows != Shows::kPings; }
  // The target reads what is queued unless it is stalled; what it read it handles later, when it
  // comes to rest.
  std::optional<std::size_t> FocusInputUnread() override {
    const std::size_t unread = queued_.size() * kBytesPerEvent;
    if (!Stalled()) {
      read_.insert(read_.end(), queued_.begin(), queued_.end());
      queued_.clear();
      if (shows == Shows::kReadOnly) Handle();
    }
    return unread;
  }
  std::optional<bool> FocusClientIdle() override {
    if (shows == Shows::kReadOnly) return std::nullopt;
    const bool had_work = !read_.empty();
    Handle();
    return shows == Shows::kReadAndRest && !had_work;
  }
  bool InputMethodServerRuns() override { return input_method; }
  std::int64_t NowMs() const override { return clock_.Now(); }

  // The target works through the keys queued for it.
  void TakeIn() {
    read_.insert(read_.end(), queued_.begin(), queued_.end());
    queued_.clear();
    Handle();
  }
  // Another client loads a layout whose letters lie one keycode further on, and that has
  // nothing on the free keycodes; the target has taken in every key before.
  void ChangeLayout() {
    TakeIn();
    ++layout_;
    for (auto& [keycode, keysyms] : symbols) keysyms.clear();
    changed_ = true;
  }

  Shows shows = Shows::kPings;
  bool input_method = false;  // an input method server is registered
  // Per change of the free keycodes, how long after the target last handled keys it came.
  std::vector<std::int64_t> remap_after_handled;
  FreeKeycodes& symbols;
  std::u32string typed;  // by the target, Enter as '\n'
  int remaps = 0;
  int stall_at_remap = 0;  // the target stops answering at this change of the free keycodes
  int stall_ms = 0;        // for this long
  bool lost = false;

 private:
  static std::vector<std::uint32_t> SymbolsPut(std::span<const SpareKey> keys, int keycode) {
    std::vector<std::uint32_t> put;
    for (const SpareKey& key : keys) {
      if (key.keycode != keycode) continue;
      put.resize(2, key.keysym);
      put[static_cast<std::size_t>(key.level)] = key.keysym;
    }
    return put;
  }
  static constexpr std::size_t kBytesPerEvent = 32;

  bool Stalled() const { return clock_.Now() < unanswered_until_; }
  // Turns the keys read into characters, with the mapping as it is now.
  void Handle() {
    if (!read_.empty()) handled_at_ = clock_.Now();
    for (const KeyEvent& event : read_) {
      if (event.keycode == kShiftKey) shift_ = event.press;
      if (event.press && event.keycode != kShiftKey) typed += CharacterOf(event.keycode);
    }
    read_.clear();
  }
  int LetterKey(char letter) const { return kFirstLetterKey + (letter - 'a' + layout_) % 26; }
  std::u32string CharacterOf(int keycode) const {
    if (keycode == kReturnKey) return U"\n";
    if (keycode == kSpaceKey) return U" ";
    if (const auto found = symbols.find(keycode); found != symbols.end()) {
      if (found->second.empty()) return U"";
      return {static_cast<char32_t>(found->second[shift_ ? 1 : 0] - kUnicodeKeysymBase)};
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      if (LetterKey(letter) == keycode) return {static_cast<char32_t>(letter)};
    }
    return U"?";
  }

  fakes::FakeClock& clock_;
  std::vector<KeyEvent> queued_;  // sent to the target, not read yet
  std::vector<KeyEvent> read_;    // read by the target, not handled yet
  std::int64_t unanswered_until_ = 0;
  std::optional<std::int64_t> handled_at_;
  int layout_ = 0;
  bool shift_ = false;
  bool changed_ = false;
};

// Characters no key types: CJK from U+4E00 on, as UTF-8 and as the target types them.
std::string Cjk(int count, int first = 0) {
  std::string text;
  for (char32_t c = 0x4E00 + first; c < static_cast<char32_t>(0x4E00 + first + count); ++c) {
    text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))};
  }
  return text;
}
std::u32string CjkTyped(int count, int first = 0) {
  std::u32string text;
  for (int i = first; i < first + count; ++i) text += static_cast<char32_t>(0x4E00 + i);
  return text;
}

class X11KeySenderTest : public testing::Test {
 protected:
  X11KeySenderTest() {
    auto server = std::make_unique<RecordingServer>(clock_, free_keycodes_);
    server_ = server.get();
    sender_ = std::make_unique<X11KeySender>(std::move(server), clock_, boxes_);
  }
  void TypeAll() {
    while (sender_->Typing() && clock_.RunNextTick()) {
    }
    server_->TakeIn();
  }
  bool SparesEmpty() const {
    return std::ranges::all_of(free_keycodes_, [](const auto& key) { return key.second.empty(); });
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  RecordingServer::FreeKeycodes free_keycodes_;
  RecordingServer* server_;
  std::unique_ptr<X11KeySender> sender_;
};

constexpr Shows kEveryWay[] = {Shows::kPings, Shows::kReadAndRest, Shows::kReadOnly,
                               Shows::kReadAndBusy};

TEST_F(X11KeySenderTest, EveryBatchWaitsUntilTheTargetHasTakenTheOneBefore) {
  for (Shows shows : kEveryWay) {
    SCOPED_TRACE(static_cast<int>(shows));
    server_->shows = shows;
    server_->typed.clear();
    server_->remaps = 0;
    server_->stall_at_remap = 1;
    server_->stall_ms = 300;  // a slow target: its first answer comes late
    sender_->Send("ab " + Cjk(20) + " z{ENTER}");
    TypeAll();
    EXPECT_EQ(server_->typed, U"ab " + CjkTyped(20) + U" z\n");
    EXPECT_EQ(server_->remaps, 5) << "four batches of six, then the keycodes given back";
    EXPECT_TRUE(SparesEmpty());
    EXPECT_TRUE(boxes_.errors.empty());
  }
}

TEST_F(X11KeySenderTest, AStalledTargetGetsTheLineExactOrCutWithoutEnterAndOneBox) {
  const struct {
    int stall_ms;
    bool whole;
  } cases[] = {{1500, true},
               {4000, true},
               {X11KeySender::kUnansweredLimitMs - 10, true},
               {X11KeySender::kUnansweredLimitMs + 10, false},
               {8000, false}};
  for (Shows shows : kEveryWay) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(shows) << ", " << c.stall_ms << " ms");
      server_->shows = shows;
      server_->typed.clear();
      server_->remaps = 0;
      server_->stall_at_remap = 3;
      server_->stall_ms = c.stall_ms;
      boxes_.errors.clear();
      sender_->Send(Cjk(40) + "{ENTER}");
      TypeAll();
      if (c.whole) {
        EXPECT_EQ(server_->typed, CjkTyped(40) + U"\n");
        EXPECT_TRUE(boxes_.errors.empty());
        EXPECT_TRUE(SparesEmpty());
      } else {
        EXPECT_EQ(server_->typed, CjkTyped(18)) << "three batches, each with its own keysyms";
        EXPECT_EQ(boxes_.errors, std::vector<std::string>{std::string(kStoppedAnsweringText)});
        EXPECT_FALSE(SparesEmpty()) << "the keys that wait in the target keep their keysyms";
        // The target answers again: the next message first lets it take them, then goes on.
        server_->typed.clear();
        server_->stall_at_remap = 0;
        sender_->Send(Cjk(10, 100) + "{ENTER}");
        TypeAll();
        EXPECT_EQ(server_->typed, CjkTyped(10, 100) + U"\n");
        EXPECT_TRUE(SparesEmpty());
      }
    }
  }
}

TEST_F(X11KeySenderTest, AnInputMethodServerGetsAMarginBeforeEachChange) {
  for (Shows shows : {Shows::kPings, Shows::kReadAndRest}) {
    for (bool input_method : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(shows) << ", " << input_method);
      server_->shows = shows;
      server_->input_method = input_method;
      server_->remap_after_handled.clear();
      sender_->Send(Cjk(30) + "{ENTER}");
      TypeAll();
      // Five batches: each change after the first, and the giving back, waits for the target.
      ASSERT_GE(server_->remap_after_handled.size(), 5u);
      const auto soonest = std::ranges::min(std::span(server_->remap_after_handled).last(5));
      if (input_method) {
        EXPECT_GE(soonest, 40);
      } else {
        EXPECT_LT(soonest, 10);
      }
    }
  }
}

TEST_F(X11KeySenderTest, AStallShowsOnceUntilAMessageGoesThroughAgain) {
  for (int stalls : {1, 1, 0, 1}) {
    server_->remaps = 0;
    server_->stall_at_remap = stalls;
    server_->stall_ms = 10'000;
    sender_->Send(Cjk(12) + "{ENTER}");
    TypeAll();
  }
  EXPECT_EQ(boxes_.errors, std::vector<std::string>(2, std::string(kStoppedAnsweringText)));
}

TEST_F(X11KeySenderTest, TheFreeKeycodesOfAStalledMessageAreGivenBackWhenTheSenderGoes) {
  server_->stall_at_remap = 2;
  server_->stall_ms = 60'000;
  sender_->Send(Cjk(12) + "{ENTER}");
  TypeAll();
  ASSERT_FALSE(SparesEmpty());
  sender_.reset();
  EXPECT_TRUE(SparesEmpty());
}

TEST_F(X11KeySenderTest, ALayoutChangedInTheMiddleOfAMessageIsTypedWithFromThenOn) {
  std::string letters;
  for (int i = 0; i < 300; ++i) letters += static_cast<char>('a' + i % 26);
  sender_->Send(letters + Cjk(8) + letters + "{ENTER}");
  clock_.Advance(2);  // the first step of letters is out
  server_->ChangeLayout();
  TypeAll();
  std::u32string expected(letters.begin(), letters.end());
  expected += CjkTyped(8);
  expected.append(letters.begin(), letters.end());
  EXPECT_EQ(server_->typed, expected + U"\n");
  EXPECT_TRUE(SparesEmpty());
}

TEST_F(X11KeySenderTest, ALostConnectionIsShownOnceAndEndsTyping) {
  sender_->Send(Cjk(20) + "{ENTER}");
  clock_.Advance(50);
  server_->lost = true;
  TypeAll();
  sender_->Send("more{ENTER}");
  TypeAll();
  EXPECT_FALSE(sender_->Typing());
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{std::string(kConnectionLostText)});
}

}  // namespace
}  // namespace parleon::x11
