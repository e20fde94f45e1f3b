#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/boxes.h"
#include "platform/common/stepped_key_sender.h"
#include "platform/timer.h"
#include "platform/x11/key_events.h"
#include "platform/x11/keyboard_server.h"

namespace parleon::x11 {

// Types into the focused X11 window with synthetic key events. Characters that no key of the
// current layout produces are put on free keycodes, batch by batch, and the user's held
// modifiers and Caps Lock are set aside while it types, so every character arrives as it stands.
// A free keycode gets new keysyms only once the target has taken every key typed with the old
// ones; a target that does not answer (or read its input) for kUnansweredLimitMs ends the
// message there, without its Enter. A keymap changed by someone else is read before the next keys.
// Failures are shown once and never end the program.
class X11KeySender : public SteppedKeySender {
 public:
  // How long a target that takes pings may leave them unanswered, or one whose input can be seen
  // leave it unread, before the message is ended.
  static constexpr int kUnansweredLimitMs = 5000;

  // Over a display connection of its own, opened when the first message is typed.
  X11KeySender(TimerFactory& timers, Boxes& boxes);
  X11KeySender(std::unique_ptr<KeyboardServer> server, TimerFactory& timers, Boxes& boxes);
  // Gives the free keycodes back and the user's modifiers too, at once, if a message is typed.
  ~X11KeySender() override;

 protected:
  TypingSteps Type(std::string keys, TypingRun& run) override;

 private:
  TypingSteps TypeInBatches(const std::vector<char32_t>& keys, const TypingModifiers& modifiers,
                            std::vector<std::string_view>& failures, const TypingRun& run);
  TypingSteps SendFirstKey(int shift_key, const TypingRun& run, bool& caught_up);
  TypingSteps WaitForTarget(std::size_t strokes, const TypingRun& run, bool& caught_up);
  TypingSteps WaitForAnswers(std::size_t wanted, const TypingRun& run, std::size_t& answered);
  TypingSteps WaitUntilHandled(std::chrono::microseconds& pause, const TypingRun& run,
                               bool& caught_up);
  std::chrono::microseconds MarginOnceTaken() const;
  void Press(std::span<const Stroke> strokes, const ModifierKeys& modifier_keys);
  void SendKeyEvent(int keycode, bool press);

  std::unique_ptr<KeyboardServer> server_;
  TargetProfile target_;                 // of the window typed into
  bool input_method_elsewhere_ = false;  // an input method server may translate its keys
  // On the free keycodes until the target has taken the keys typed with them; a target that
  // stopped answering leaves them there for the next message (or the sender's end) to give back.
  std::vector<SpareKey> mapped_;
  std::size_t key_events_unconfirmed_ = 0;  // sent since the target last caught up
};

}  // namespace parleon::x11
