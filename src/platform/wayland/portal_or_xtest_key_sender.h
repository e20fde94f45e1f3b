#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_sender.h"
#include "platform/wayland/portal_keys.h"

namespace parleon::wayland {

// Which kind of window has the keyboard focus, as the desktop tells.
enum class FocusKind { kUnknown, kNative, kX11 };

// Tells which kind of window is in front, for the choice of the way to type.
class FrontKindWatch {
 public:
  virtual ~FrontKindWatch() = default;
  // The kind of the window in front now; kUnknown while the desktop has not told, or cannot.
  virtual FocusKind Focused() const = 0;
  // The handler run each time another window comes to the front, replacing any earlier one.
  virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

enum class TypingWay { kPortal, kXTest };

// XTest only for a message the layout cannot type whole, and only into an X11 window the desktop
// says is in front: Xwayland's own focus stays on the last X11 window while a native one is in
// front, and XTest keys go there.
TypingWay ChooseTypingWay(bool layout_types_all, FocusKind focus);

// Types each message through the portal, or through XTest into Xwayland where ChooseTypingWay
// says so, chosen when the message starts. Messages follow one another as with one sender.
// A message typed through XTest stops (without its Enter) as soon as another window comes to the
// front, since its keys would still go to the X11 window. Without Xwayland (no XTest sender, no
// focus watch) every message goes through the portal.
class PortalOrXTestKeySender : public KeySender {
 public:
  PortalOrXTestKeySender(std::unique_ptr<KeysymLayout> layout,
                         const std::function<std::unique_ptr<KeySender>(KeysymLayout&)>& portal,
                         std::unique_ptr<KeySender> xtest, std::unique_ptr<FrontKindWatch> focus);
  ~PortalOrXTestKeySender() override;

  void Send(std::string_view keys) override;
  void Stop() override;
  bool Typing() const override;
  void SetIdleHandler(std::function<void()> handler) override {
    idle_handler_ = std::move(handler);
  }
  void SetPauseCheck(std::function<bool()> paused) override;

 private:
  std::vector<KeySender*> Senders() const;
  void Begin(const std::string& keys);
  void Ended();
  void FocusChanged();

  std::unique_ptr<KeysymLayout> layout_;  // the portal sender's too
  std::unique_ptr<KeySender> portal_;
  std::unique_ptr<KeySender> xtest_;
  std::unique_ptr<FrontKindWatch> focus_;
  std::deque<std::string> waiting_;
  std::function<void()> idle_handler_;
};

}  // namespace parleon::wayland
