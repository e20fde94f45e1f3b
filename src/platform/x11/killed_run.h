#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/key_sender.h"
#include "platform/timer.h"

namespace parleon::x11 {

// Releases every key that the X server's synthetic (XTEST) keyboard still holds down, as a
// typing cut short by a crash or a kill leaves them: the server would go on repeating the key
// and keep Shift in effect for every later key. Keys held on a real keyboard stay down, as the
// server takes a release only from the device that pressed the key. Also empties the free
// keycodes such a run left carrying a message's characters, where they still do (it records
// them on the display). Does nothing without a display or XTEST.
void UndoWhatAKilledRunLeft();

// A key sender that first undoes what a killed run left, once: at the first tick of a timer of
// its own, in the first turn of the event loop (after the window has shown, so that the start-up
// does not wait for it), or before the first keys are handed over, should they come first.
class UndoKilledRunFirst : public KeySender {
 public:
  UndoKilledRunFirst(std::unique_ptr<KeySender> sender, TimerFactory& timers,
                     std::function<void()> undo = &UndoWhatAKilledRunLeft);

  void Send(std::string_view keys) override;
  void Stop() override { sender_->Stop(); }
  bool Typing() const override { return sender_->Typing(); }
  void SetIdleHandler(std::function<void()> handler) override {
    sender_->SetIdleHandler(std::move(handler));
  }
  void SetPauseCheck(std::function<bool()> paused) override {
    sender_->SetPauseCheck(std::move(paused));
  }

 private:
  void UndoOnce();

  std::unique_ptr<KeySender> sender_;
  std::unique_ptr<Timer> timer_;
  std::function<void()> undo_;  // empty once it has run
};

}  // namespace parleon::x11
