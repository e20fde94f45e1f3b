#include "platform/wayland/wayland_key_sender.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "platform/wayland/committed_text.h"
#include "platform/wayland/keymap_plan.h"
#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kConnectionLostText =
    "Typing stopped: the connection to the Wayland compositor was lost.";

// Quiet after a keymap before its first key: an X11 target under Xwayland garbles keys that
// come within a few milliseconds of its keymap.
constexpr int kQuietAfterKeymapMs = 20;
// Keys sent in one go, and the pause after them: about 2,000 characters a second. Sent without
// pauses, thousands of keys fill the target's socket while it is busy, and the compositor drops it.
constexpr std::size_t kKeysPerStep = 8;
constexpr int kPauseBetweenStepsMs = 4;
// While the compositor has not read all we sent.
constexpr int kUnsentRetryMs = 1;
// How often the input method is looked at while the text box is not ready for committed text.
constexpr int kInputMethodPollMs = 5;
// How long the focused window may take to catch up before a new keymap, and how often it is
// looked at.
constexpr int kCatchUpWaitMs = 5000;
constexpr int kCatchUpPollMs = 2;

// The keys typed right before the piece, which its text must not overtake.
std::span<const char32_t> KeysJustBefore(const std::vector<TypedPiece>& pieces, std::size_t index) {
  if (index == 0 || pieces[index - 1].committed) return {};
  return pieces[index - 1].keys;
}

// Gives the input method up when a message ends, typed, stopped or cut short.
struct ReleaseAtEnd {
  TextCommitter* committer;
  ~ReleaseAtEnd() {
    if (committer != nullptr) committer->Release();
  }
};

}  // namespace

WaylandKeySender::WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard, TimerFactory& timers,
                                   Boxes& boxes, std::unique_ptr<TextCommitter> committer,
                                   std::unique_ptr<TargetCatchUp> catch_up)
    : SteppedKeySender(timers, boxes),
      keyboard_(std::move(keyboard)),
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
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    if (!sent || run.stopped || !answering) break;
    if (pieces[index].committed) {
      bool committed = false;
      co_yield Commit(KeysJustBefore(pieces, index), pieces[index].keys, run, sent, committed);
      if (committed) continue;
      TypeRestAsKeys(pieces, index);  // this target takes no committed text
    }
    for (const KeymapStretch& stretch : PlanKeymaps(pieces[index].keys)) {
      if (!sent || run.stopped) break;
      co_yield AwaitCatchUp(run, answering);
      if (!answering || run.stopped) break;
      sent = keyboard_->UploadKeymap(KeymapText(stretch.characters)) && keyboard_->Flush();
      if (sent && !run.closing) co_yield kQuietAfterKeymapMs;
      for (std::size_t from = 0; sent && !run.stopped && from < stretch.keys.size();
           from += kKeysPerStep) {
        const std::size_t to = std::min(stretch.keys.size(), from + kKeysPerStep);
        for (std::size_t at = from; at < to; ++at) keyboard_->Tap(stretch.keys[at]);
        typed_since_keymap_ = true;
        sent = keyboard_->Flush();
        if (sent && !run.closing) co_yield kPauseBetweenStepsMs;
      }
    }
  }
  while (sent && keyboard_->Unsent() && !run.closing) {
    co_yield kUnsentRetryMs;
    sent = keyboard_->Flush();
  }
  if (!sent) {
    lost_ = true;
    run.failures.push_back(kConnectionLostText);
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
  if (committed && !run.closing) co_yield kPauseBetweenStepsMs;
}

TypingSteps WaylandKeySender::AwaitCatchUp(TypingRun& run, bool& answering) {
  const bool asked = typed_since_keymap_ && catch_up_ && catch_up_->Ask();
  bool caught_up = !asked;
  for (int waited = 0; !caught_up && !run.stopped && !run.closing && waited < kCatchUpWaitMs;
       waited += kCatchUpPollMs) {
    co_yield kCatchUpPollMs;
    caught_up = catch_up_->Answered();
  }
  answering = caught_up || run.stopped || run.closing;
  if (!answering) run.failures.push_back(kTargetStoppedAnsweringText);
  if (asked && caught_up) run.settled.push_back(kTargetStoppedAnsweringText);
  if (caught_up) typed_since_keymap_ = false;  // a stop leaves them for the next keymap to wait on
}

}  // namespace parleon::wayland
