#include "platform/wayland/wayland_key_sender.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/wayland/committed_text.h"
#include "platform/wayland/keymap_plan.h"
#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kConnectionLostText =
    "Typing stopped: the connection to the Wayland compositor was lost.";

constexpr std::string_view kTargetStuckText =
    "Typing stopped: the window with the focus has stopped taking keys.";

// How often an awaited answer is looked for, and how long a compositor may take to give it.
constexpr int kAnswerPollMs = 1;
constexpr int kAnswerDeadlineMs = 2000;
// How long the kind of the focused window, asked at the message's start, may take to come.
constexpr int kFocusDeadlineMs = 20;
// How long a target that has stopped reading its keys is waited for.
constexpr int kTargetDeadlineMs = 10000;
// While the compositor has not read all we sent.
constexpr int kUnsentRetryMs = 1;
// How often the input method is looked at while the text box is not ready for committed text.
constexpr int kInputMethodPollMs = 5;
// A commit is a step of its own, so that a stop comes between two; its round trip has already
// put the text ahead of the keys after it.
constexpr int kPauseAfterCommitMs = 1;
// How long the focused window may take to catch up before a new keymap, and how often it is
// looked at.
constexpr int kCatchUpWaitMs = 5000;
constexpr int kCatchUpPollMs = 2;

// The keys typed right before the piece, which its text must not overtake, and the commit before
// those keys: a box's text from before that commit may end as the keys do (a space, say), and
// must not pass for showing them.
std::vector<char32_t> KeysJustBefore(const std::vector<TypedPiece>& pieces, std::size_t index) {
  if (index == 0 || pieces[index - 1].committed) return {};
  std::vector<char32_t> before;
  if (index >= 2) before = pieces[index - 2].keys;
  before.insert(before.end(), pieces[index - 1].keys.begin(), pieces[index - 1].keys.end());
  return before;
}

// Gives the input method up when a message ends, typed, stopped or cut short.
struct ReleaseAtEnd {
  TextCommitter* committer;
  ~ReleaseAtEnd() {
    if (committer != nullptr) committer->Release();
  }
};

}  // namespace

WaylandKeySender::WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard,
                                   std::unique_ptr<FrontWindow> focus, TimerFactory& timers,
                                   Boxes& boxes, std::unique_ptr<TextCommitter> committer,
                                   std::unique_ptr<TargetCatchUp> catch_up)
    : SteppedKeySender(timers, boxes),
      keyboard_(std::move(keyboard)),
      focus_(std::move(focus)),
      committer_(std::move(committer)),
      catch_up_(std::move(catch_up)) {}

WaylandKeySender::~WaylandKeySender() { FinishAtOnce(); }

TypingSteps WaylandKeySender::Type(std::string keys, TypingRun& run) {
  const ReleaseAtEnd release{committer_.get()};
  const std::vector<char32_t> all_keys = ReadKeySyntax(keys);
  std::vector<TypedPiece> pieces =
      committer_ ? SplitCommittedText(all_keys) : std::vector<TypedPiece>{{all_keys, false}};
  bool sent = !lost_;
  bool answering = true;  // the focused window, where it is asked before a keymap
  bool stuck = false;     // the focused window stopped reading its keys
  const bool asked = focus_ != nullptr && focus_->Ask();
  bool focus_awaited = false;
  std::vector<char32_t> loaded;  // the characters of the keymap uploaded last this message
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    if (!sent || run.stopped || !answering || stuck) break;
    if (pieces[index].committed) {
      bool committed = false;
      const std::vector<char32_t> shown_before = KeysJustBefore(pieces, index);
      co_yield Commit(shown_before, pieces[index].keys, run, sent, committed);
      if (committed) continue;
      TypeRestAsKeys(pieces, index);  // this target takes no committed text
    }
    for (const KeymapStretch& stretch : PlanKeymaps(pieces[index].keys, kKeysPerKeymap, loaded)) {
      if (!sent || run.stopped || stuck) break;
      if (stretch.characters != loaded) {
        // The kind decides the keymap's form.
        if (!std::exchange(focus_awaited, true)) co_yield AwaitFocus(asked, run);
        co_yield LoadKeymap(stretch.characters, run, sent, answering);
        if (!answering || run.stopped) break;
        loaded = stretch.characters;
        // Needed besides the ping before it: Xwayland itself garbles keys that come while it
        // takes the new keymap.
        if (const int quiet_ms = pace_.QuietAfterKeymapMs(); sent && quiet_ms > 0 && !run.closing) {
          co_yield quiet_ms;
        }
      }
      std::size_t typed = 0;
      while (sent && !run.stopped && typed < stretch.keys.size()) {
        co_yield AwaitTarget(stuck, run);
        if (stuck || run.stopped) break;
        const std::size_t to = std::min(stretch.keys.size(), typed + pace_.BatchKeys());
        keys_on_keymap_ += to - typed;
        for (; typed < to; ++typed) keyboard_->Tap(stretch.keys[typed]);
        sent = keyboard_->Flush();
        co_yield AwaitAnswer(sent, run);
      }
    }
  }
  if (!sent) {
    lost_ = true;
    run.failures.push_back(kConnectionLostText);
  }
  if (stuck) {
    run.failures.push_back(kTargetStuckText);
  } else {
    run.settled.push_back(kTargetStuckText);
  }
}

TypingSteps WaylandKeySender::Commit(std::span<const char32_t> keys_before,
                                     std::span<const char32_t> characters, TypingRun& run,
                                     bool& sent, bool& committed) {
  // The text must come after every key before it.
  while (sent && keyboard_->Unsent() && !run.closing) {
    co_yield kUnsentRetryMs;
    sent = keyboard_->Flush();
  }
  CommitStep step = CommitStep::kType;
  for (int waited = 0; !run.closing; waited += kInputMethodPollMs) {
    step = NextCommitStep(committer_->Ready(keys_before), waited);
    if (step != CommitStep::kWait || run.stopped) break;
    co_yield kInputMethodPollMs;
  }
  committed = sent && !run.stopped && step == CommitStep::kCommit && committer_->Commit(characters);
  if (committed && !run.closing) co_yield kPauseAfterCommitMs;
}

TypingSteps WaylandKeySender::LoadKeymap(std::span<const char32_t> characters, TypingRun& run,
                                         bool& sent, bool& answering) {
  co_yield AwaitCatchUp(run, answering);
  if (!answering || run.stopped) co_return;
  const KeymapTarget target = pace_.X11Target() ? KeymapTarget::kX11 : KeymapTarget::kWayland;
  sent = keyboard_->UploadKeymap(KeymapText(characters, target)) && keyboard_->Flush();
  keys_on_keymap_ = 0;
  co_yield AwaitAnswer(sent, run);
}

// The ping tells when an X11 window has read its keys, which a fixed quiet cannot (Chromium under
// Xwayland read keys with the next keymap after it); a window that cannot be asked gets the quiet
// long enough for an X11 one instead.
TypingSteps WaylandKeySender::AwaitCatchUp(TypingRun& run, bool& answering) {
  if (keys_on_keymap_ == 0) co_return;
  const bool asked = catch_up_ && catch_up_->Ask();
  if (!asked) {
    const int quiet_ms = pace_.QuietBeforeKeymapMs(keys_on_keymap_);
    if (quiet_ms > 0 && !run.closing) co_yield quiet_ms;
    co_return;
  }
  bool caught_up = false;
  for (int waited = 0; !caught_up && !run.stopped && !run.closing && waited < kCatchUpWaitMs;
       waited += kCatchUpPollMs) {
    co_yield kCatchUpPollMs;
    caught_up = catch_up_->Answered();
  }
  answering = caught_up || run.stopped || run.closing;
  if (!answering) run.failures.push_back(kTargetStoppedAnsweringText);
  if (caught_up) run.settled.push_back(kTargetStoppedAnsweringText);
}

TypingSteps WaylandKeySender::AwaitTarget(bool& stuck, const TypingRun& run) {
  for (int waited_ms = 0; focus_ != nullptr && !run.stopped && !run.closing &&
                          KeyPace::TargetBehind(focus_->UnreadBytes());
       waited_ms += kAnswerPollMs) {
    if (waited_ms >= kTargetDeadlineMs) {
      stuck = true;
      co_return;
    }
    co_yield kAnswerPollMs;
  }
}

TypingSteps WaylandKeySender::AwaitFocus(bool asked, const TypingRun& run) {
  std::optional<bool> x11 = asked ? focus_->IsX11() : std::nullopt;
  for (int waited_ms = 0; asked && !x11 && waited_ms < kFocusDeadlineMs && !run.closing;
       waited_ms += kAnswerPollMs) {
    co_yield kAnswerPollMs;
    x11 = focus_->IsX11();
  }
  pace_.SetX11Target(x11.value_or(true));
}

// Waits at least once, so that no two batches go out in one step.
TypingSteps WaylandKeySender::AwaitAnswer(bool& sent, const TypingRun& run) {
  bool refused = keyboard_->Unsent();
  std::optional<double> answer_ms;
  for (int waited_ms = 0; sent && !run.closing; waited_ms += kAnswerPollMs) {
    co_yield kAnswerPollMs;
    if ((answer_ms = keyboard_->AnswerMs())) break;
    sent = waited_ms < kAnswerDeadlineMs && keyboard_->Flush();  // what the socket did not take
    refused = refused || keyboard_->Unsent();
  }
  if (refused) pace_.Refused();
  if (answer_ms) pace_.Answered(*answer_ms);
}

}  // namespace parleon::wayland
