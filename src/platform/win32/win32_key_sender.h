#pragma once

#include <functional>
#include <string>

#include "platform/boxes.h"
#include "platform/common/stepped_key_sender.h"
#include "platform/timer.h"

struct tagINPUT;

namespace parleon::win32 {

// Types through the system's input stream, as a keyboard would: each character the layout of the
// focused window has a key for as that key's scan code, which programs that read the keyboard
// directly (games) see too; any other character as itself (a Unicode packet).
class Win32KeySender : public SteppedKeySender {
 public:
  // Puts the events into the input stream and returns how many it took (SendInput).
  using Injector = std::function<unsigned(unsigned count, tagINPUT* inputs)>;

  Win32KeySender(TimerFactory& timers, Boxes& boxes);
  Win32KeySender(TimerFactory& timers, Boxes& boxes, Injector inject);
  ~Win32KeySender() override;

 protected:
  // The keys are planned for the foreground window's layout and the Caps Lock state of the
  // moment, and handed to the system a few at a time. A refusal of the system (a target that
  // runs with higher rights) ends the message and shows one error box, and no other until a
  // typing has gone through again.
  TypingSteps Type(std::string keys, TypingRun& run) override;

 private:
  Injector inject_;
  bool refusal_shown_ = false;
};

}  // namespace parleon::win32
