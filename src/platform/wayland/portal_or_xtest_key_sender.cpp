/*
 * Queues messages and hands one at a time to the portal sender or the XTest sender. Send starts a
 * message at once when nothing is typing and otherwise stores it; the idle handlers of both
 * senders lead to Ended, which starts the next one or tells the owner that all is done. Begin
 * picks the way for the whole message.
 */
#include "platform/wayland/portal_or_xtest_key_sender.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "text/key_syntax.h"

namespace parleon::wayland {

TypingWay ChooseTypingWay(bool layout_types_all, FocusKind focus) {
  return !layout_types_all && focus == FocusKind::kX11 ? TypingWay::kXTest : TypingWay::kPortal;
}

// The portal factory gets a reference to layout_, so layout_ must be declared before portal_: it
// is then built first and destroyed last.
PortalOrXTestKeySender::PortalOrXTestKeySender(
    std::unique_ptr<KeysymLayout> layout,
    const std::function<std::unique_ptr<KeySender>(KeysymLayout&)>& portal,
    std::unique_ptr<KeySender> xtest, std::unique_ptr<FrontKindWatch> focus)
    : layout_(std::move(layout)),
      portal_(portal(*layout_)),
      xtest_(std::move(xtest)),
      focus_(std::move(focus)) {
  for (KeySender* sender : Senders()) sender->SetIdleHandler([this] { Ended(); });
  if (focus_) focus_->SetChangeHandler([this] { FocusChanged(); });
}

// The handlers capture this, so they are cleared before the members go.
PortalOrXTestKeySender::~PortalOrXTestKeySender() {
  waiting_.clear();
  for (KeySender* sender : Senders()) sender->SetIdleHandler({});
  if (focus_) focus_->SetChangeHandler({});
}

std::vector<KeySender*> PortalOrXTestKeySender::Senders() const {
  if (!xtest_) return {portal_.get()};
  return {portal_.get(), xtest_.get()};
}

void PortalOrXTestKeySender::Send(std::string_view keys) {
  if (Typing()) {
    waiting_.emplace_back(keys);
    return;
  }
  Begin(std::string(keys));
}

void PortalOrXTestKeySender::Stop() {
  // Emptied before the senders stop, or an Ended set off by a stop would begin the next message.
  waiting_.clear();
  for (KeySender* sender : Senders()) sender->Stop();
}

void PortalOrXTestKeySender::SetPauseCheck(std::function<bool()> paused) {
  for (KeySender* sender : Senders()) sender->SetPauseCheck(paused);
}

bool PortalOrXTestKeySender::Typing() const {
  const std::vector<KeySender*> senders = Senders();
  return !waiting_.empty() ||
         std::any_of(senders.begin(), senders.end(), [](KeySender* one) { return one->Typing(); });
}

void PortalOrXTestKeySender::Begin(const std::string& keys) {
  if (!xtest_ || !focus_) {
    portal_->Send(keys);
    return;
  }
  // Refreshed per message, since the user may have switched layouts since the last one.
  layout_->Refresh();
  const bool layout_types_all = MissingCharacters(ReadKeySyntax(keys), *layout_).empty();
  const TypingWay way = ChooseTypingWay(layout_types_all, focus_->Focused());
  (way == TypingWay::kXTest ? xtest_ : portal_)->Send(keys);
}

void PortalOrXTestKeySender::FocusChanged() {
  // kUnknown stops the XTest sender just as kNative does.
  if (xtest_ && focus_->Focused() != FocusKind::kX11) xtest_->Stop();
}

void PortalOrXTestKeySender::Ended() {
  if (!waiting_.empty()) {
    const std::string next = std::move(waiting_.front());
    // Taken off the queue before Begin, so that an Ended run from within Begin finds the message
    // after it.
    waiting_.pop_front();
    Begin(next);
    return;
  }
  if (idle_handler_) idle_handler_();
}

}  // namespace parleon::wayland
