#pragma once

#include <memory>
#include <string>

#include "platform/boxes.h"
#include "platform/common/stepped_key_sender.h"
#include "platform/timer.h"
#include "platform/wayland/portal_keys.h"

namespace parleon::wayland {

// Types into the focused window through the desktop's remote-desktop portal, one keysym press and
// release per character, each event once the portal has answered the one before, a few
// characters per step. The compositor
// turns keysyms into keys of the user's layout and drops those the layout lacks. The first message
// waits for the session to start; a portal that is missing, refuses or stops answering ends the
// message with one error box.
class PortalKeySender : public SteppedKeySender {
 public:
  // The layout outlives the sender.
  PortalKeySender(std::unique_ptr<KeysymKeyboard> keyboard, KeysymLayout& layout,
                  TimerFactory& timers, Boxes& boxes);
  ~PortalKeySender() override;

 private:
  TypingSteps Type(std::string keys, TypingRun& run) override;

  std::unique_ptr<KeysymKeyboard> keyboard_;
  KeysymLayout& layout_;
  std::string missing_text_;  // the box's text for the characters the last message lacked
};

}  // namespace parleon::wayland
