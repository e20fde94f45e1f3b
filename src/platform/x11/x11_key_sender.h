#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/boxes.h"
#include "platform/common/stepped_key_sender.h"
#include "platform/timer.h"

namespace parleon::x11 {

// Types into the focused X11 window with synthetic key events (XTest), over a display connection
// of its own. Characters that no key of the current layout produces are put on free keycodes
// for the message, and the user's held modifiers and Caps Lock are set aside while it types, so
// every character arrives as it stands. Failures are shown once each and never end the program.
class X11KeySender : public SteppedKeySender {
 public:
  X11KeySender(TimerFactory& timers, Boxes& boxes);
  // Gives the free keycodes back and the user's modifiers too, at once, if a message is typed.
  ~X11KeySender() override;

 protected:
  TypingSteps Type(std::string keys, TypingRun& run) override;

 private:
  class Typist;  // the connection and its keymap; Xlib stays out of this header

  std::unique_ptr<Typist> typist_;
  std::set<std::string_view> reported_;  // each failure's text is shown once
};

}  // namespace parleon::x11
