#include "platform/wayland/portal_key_sender.h"

#include <QString>
#include <algorithm>
#include <string_view>
#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kPortalFailedText =
    "Parleon could not type: the desktop's remote-desktop portal is missing, did not allow "
    "typing, or stopped answering.";

constexpr std::string_view kMissingCharactersText =
    "Parleon could not type these characters here, as the keyboard layout in use has no key for "
    "them: ";

// While the session starts (on some desktops the user is asked first).
constexpr int kStartPollMs = 10;
// A few characters at a time (the keyboard sends each event once the one before is answered), so
// that a stop takes effect within them.
constexpr std::size_t kCharactersPerStep = 4;
constexpr int kAnswerPollMs = 1;

// The characters, one after another with a space between.
std::string MissingCharactersText(const std::u32string& missing) {
  QString listed;
  for (const char32_t character : missing) {
    listed.append(listed.isEmpty() ? QString() : QStringLiteral(" "));
    listed.append(QString::fromUcs4(&character, 1));
  }
  return std::string(kMissingCharactersText) + listed.toStdString();
}

}  // namespace

PortalKeySender::PortalKeySender(std::unique_ptr<KeysymKeyboard> keyboard, KeysymLayout& layout,
                                 TimerFactory& timers, Boxes& boxes)
    : SteppedKeySender(timers, boxes), keyboard_(std::move(keyboard)), layout_(layout) {}

PortalKeySender::~PortalKeySender() { FinishAtOnce(); }

TypingSteps PortalKeySender::Type(std::string keys, TypingRun& run) {
  using Readiness = KeysymKeyboard::Readiness;
  while (!run.stopped && keyboard_->Ready() == Readiness::kStarting) co_yield kStartPollMs;
  layout_.Refresh();
  const std::vector<char32_t> all_keys = ReadKeySyntax(keys);
  const std::u32string missing = MissingCharacters(all_keys, layout_);
  const std::vector<KeysymEvent> events = PortalKeyEvents(TypableKeys(all_keys, layout_));
  bool sent = keyboard_->Ready() != Readiness::kFailed;
  // Whole characters, press and release: no key is left held by a stop.
  for (std::size_t from = 0; sent && !run.stopped && from < events.size();
       from += 2 * kCharactersPerStep) {
    const std::size_t to = std::min(events.size(), from + 2 * kCharactersPerStep);
    for (std::size_t at = from; sent && at < to; ++at) sent = keyboard_->Send(events[at]);
    if (sent && !run.closing) co_yield kAnswerPollMs;  // the event loop runs between two steps
    while (sent && keyboard_->Unanswered() > 0 && !run.closing) co_yield kAnswerPollMs;
  }
  if (!sent || keyboard_->Ready() == Readiness::kFailed) {
    run.failures.push_back(kPortalFailedText);
  } else if (!missing.empty() && !run.stopped) {
    // Said after every message that lacks characters, not once only.
    missing_text_ = MissingCharactersText(missing);
    run.failures.push_back(missing_text_);
    run.settled.push_back(missing_text_);
  }
}

}  // namespace parleon::wayland
