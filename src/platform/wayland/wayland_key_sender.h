#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/boxes.h"
#include "platform/common/stepped_key_sender.h"
#include "platform/common/target_catch_up.h"
#include "platform/timer.h"
#include "platform/wayland/input_method.h"
#include "platform/wayland/virtual_keyboard.h"

namespace parleon::wayland {

// Types into the focused window of a Wayland compositor (and, under sway, into X11 windows
// through Xwayland too) with a virtual keyboard whose keymap holds the message's own characters,
// so every character arrives as it stands whatever layout, modifiers or Caps Lock the user has.
// Between the steps: a quiet after each keymap, and a pace of keys the target's connection can
// take. Characters beyond the 16-bit plane go as committed text where the focused text box takes
// it (the committer may be null). A new keymap waits until the focused window has caught up with
// the keys typed with the last one, where it can be asked (the catch-up may be null); one that
// stops answering ends the message, as a lost connection does, with a box shown once. Neither
// ever ends the program.
class WaylandKeySender : public SteppedKeySender {
 public:
  WaylandKeySender(std::unique_ptr<KeymapKeyboard> keyboard, TimerFactory& timers, Boxes& boxes,
                   std::unique_ptr<TextCommitter> committer = nullptr,
                   std::unique_ptr<TargetCatchUp> catch_up = nullptr);
  ~WaylandKeySender() override;

 private:
  TypingSteps Type(std::string keys, TypingRun& run) override;
  // Commits the characters once the focused text box is ready for them, after the keys typed
  // before; `committed` tells whether it did, or the caller must type them.
  TypingSteps Commit(std::span<const char32_t> keys_before, std::span<const char32_t> characters,
                     TypingRun& run, bool& sent, bool& committed);
  // Waits until the focused window has come to the keys typed with the last keymap, where it can
  // be asked; `answering` is false when it did not answer in time.
  TypingSteps AwaitCatchUp(TypingRun& run, bool& answering);

  std::unique_ptr<KeymapKeyboard> keyboard_;
  std::unique_ptr<TextCommitter> committer_;
  std::unique_ptr<TargetCatchUp> catch_up_;
  bool typed_since_keymap_ = false;  // keys the focused window may not have come to
  bool lost_ = false;
};

}  // namespace parleon::wayland
