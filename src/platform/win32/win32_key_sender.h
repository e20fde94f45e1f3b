#pragma once

#include <functional>

#include "platform/boxes.h"
#include "platform/key_sender.h"

struct tagINPUT;

namespace parleon {

// Types through the system's input stream, as a keyboard would: each character the layout of the
// focused window has a key for as that key's scan code, which programs that read the keyboard
// directly (games) see too; any other character as itself (a Unicode packet).
class Win32KeySender : public KeySender {
 public:
  // Puts the events into the input stream and returns how many it took (SendInput).
  using Injector = std::function<unsigned(unsigned count, tagINPUT* inputs)>;

  explicit Win32KeySender(Boxes& boxes);
  Win32KeySender(Boxes& boxes, Injector inject);

  // The keys are planned for the foreground window's layout and the Caps Lock state of the
  // moment. A refusal of the system (a target that runs with higher rights) shows one error box,
  // and no other until a typing has gone through again.
  void Send(std::string_view keys) override;

 private:
  Boxes& boxes_;
  Injector inject_;
  bool refusal_shown_ = false;
};

}  // namespace parleon
