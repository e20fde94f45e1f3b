#pragma once

#include <memory>
#include <set>
#include <string_view>

#include "platform/boxes.h"
#include "platform/key_sender.h"

namespace parleon {

// Types into the focused X11 window with synthetic key events (XTest), over a display connection
// of its own. Characters that no key of the current layout produces are put on free keycodes
// for the message, and the user's held modifiers and Caps Lock are set aside while it types, so
// every character arrives as it stands. Failures are shown once each and never end the program.
class X11KeySender : public KeySender {
 public:
  explicit X11KeySender(Boxes& boxes);
  ~X11KeySender() override;
  void Send(std::string_view keys) override;

 private:
  class Typist;  // the connection and its keymap; Xlib stays out of this header

  Boxes& boxes_;
  std::unique_ptr<Typist> typist_;
  std::set<std::string_view> reported_;  // each failure's text is shown once
};

}  // namespace parleon
