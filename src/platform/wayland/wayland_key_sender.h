#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/boxes.h"
#include "platform/common/stepped_key_sender.h"
#include "platform/common/target_catch_up.h"
#include "platform/timer.h"
#include "platform/wayland/input_method.h"
#include "platform/wayland/key_pace.h"
#include "platform/wayland/sway_front_window.h"
#include "platform/wayland/virtual_keyboard.h"

namespace parleon::wayland {

// Types into the focused window of a Wayland compositor (and, under sway, into X11 windows
// through Xwayland too) with a virtual keyboard whose keymap holds the message's own characters,
// so every character arrives as it stands whatever layout, modifiers or Caps Lock the user has.
// Each batch of keys waits for the compositor's answer to the one before, at a pace that follows
// the answers and the kind of the focused window (KeyPace), and while the focused window has much
// unread. Characters beyond the 16-bit plane go as committed text where the focused text box
// takes it (the committer may be null). A new keymap waits until the focused window has caught up
// with the keys typed with the last one, where it can be asked (the catch-up may be null). A lost
// connection, a compositor that stops answering or a window that stops reading or answering is
// shown once and never ends the program.
class WaylandKeySender : public SteppedKeySender {
 public:
  // Without `focus` (nullptr), or when it does not answer, every window is typed into at the pace
  // an X11 window needs.
  WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard, std::unique_ptr<FrontWindow> focus,
                   TimerFactory& timers, Boxes& boxes,
                   std::unique_ptr<TextCommitter> committer = nullptr,
                   std::unique_ptr<TargetCatchUp> catch_up = nullptr);
  ~WaylandKeySender() override;

 private:
  TypingSteps Type(std::string keys, TypingRun& run) override;
  // Commits the characters once the focused text box is ready for them, after the keys typed
  // before; `committed` tells whether it did, or the caller must type them.
  TypingSteps Commit(std::span<const char32_t> keys_before, std::span<const char32_t> characters,
                     TypingRun& run, bool& sent, bool& committed);
  // Uploads a keymap of the characters once the focused window has caught up with the keys
  // before (see AwaitCatchUp), and waits for the compositor's answer (see AwaitAnswer).
  TypingSteps LoadKeymap(std::span<const char32_t> characters, TypingRun& run, bool& sent,
                         bool& answering);
  // Before a new keymap, waits until the focused window has come to the keys typed with the last
  // one: by asking it where it can be asked, else for a quiet; `answering` is false when it did
  // not answer in time.
  TypingSteps AwaitCatchUp(TypingRun& run, bool& answering);
  // Waits until the compositor has answered what was sent; `sent` turns false when it is lost or
  // does not answer in time.
  TypingSteps AwaitAnswer(bool& sent, const TypingRun& run);
  // Waits while the focused window has much unread; `stuck` turns true when it has stopped
  // reading for good.
  TypingSteps AwaitTarget(bool& stuck, const TypingRun& run);
  // Waits a little for the kind of the focused window, asked at the message's start.
  TypingSteps AwaitFocus(bool asked, const TypingRun& run);

  std::unique_ptr<KeymapKeyboard> keyboard_;
  std::unique_ptr<FrontWindow> focus_;
  std::unique_ptr<TextCommitter> committer_;
  std::unique_ptr<TargetCatchUp> catch_up_;
  KeyPace pace_;
  std::size_t keys_on_keymap_ = 0;  // typed with the keymap the target has, this message or before
  bool lost_ = false;
};

}  // namespace parleon::wayland
