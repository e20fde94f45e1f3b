#pragma once

#include <cstdint>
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
  // What the sender asks of the system, for tests to stand in for it.
  struct System {
    // Puts the events into the input stream and returns how many it took (SendInput).
    std::function<unsigned(unsigned count, tagINPUT* inputs)> inject;
    // Asks the window that has the keyboard focus to show when it has taken all input queued
    // for it so far; false when it cannot show it (hidden, minimised, no client area).
    std::function<bool()> ask_target;
    // Whether the window asked last has shown it since.
    std::function<bool()> target_answered;
    // A steady clock, in milliseconds.
    std::function<std::int64_t()> now_ms;
  };

  Win32KeySender(TimerFactory& timers, Boxes& boxes);
  Win32KeySender(TimerFactory& timers, Boxes& boxes, System system);
  ~Win32KeySender() override;

 protected:
  // The keys are planned for the foreground window's layout and the Caps Lock state of the
  // moment, and handed to the system a few at a time, each step once the target has taken the
  // one before, an Enter only once it has taken all before it. A refusal of the system (a target
  // that runs with higher rights) ends the message and shows one error box, and no other until a
  // typing has gone through again.
  TypingSteps Type(std::string keys, TypingRun& run) override;

 private:
  System system_;
};

}  // namespace parleon::win32
