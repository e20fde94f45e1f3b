#pragma once

#include <string_view>

namespace parleon {

// What a sender shows when the window typed into stops answering whether it has caught up.
inline constexpr std::string_view kTargetStoppedAnsweringText =
    "Typing stopped: the window typed into stopped answering, so the rest of the message and "
    "its Enter were not typed.";

// Whether the focused window has worked through the keys sent to it, where it can be asked. An
// X11 window turns a key into its character with the keymap it holds when it comes to the key,
// so a new keymap must wait until it has come to every key typed with the old one.
class TargetCatchUp {
 public:
  virtual ~TargetCatchUp() = default;
  // Asks the focused window, without waiting; false when it cannot be asked (a window of another
  // kind, or none), and then there is no answer to wait for.
  virtual bool Ask() = 0;
  // Whether the window asked last has answered that it has worked through every key sent before
  // the question, without waiting.
  virtual bool Answered() = 0;
};

}  // namespace parleon
