#pragma once

#include <functional>
#include <string_view>

#include "text/key_syntax.h"

namespace parleon {

// Types keystrokes into whichever window has the keyboard focus, in key syntax (kEnterToken
// presses Enter; every other character is typed as itself).
class KeySender {
 public:
  virtual ~KeySender() = default;
  // Hands the keys over and returns at once: they are typed in steps from the event loop. Keys
  // handed over while others are being typed follow them. A character that cannot be typed is
  // skipped; a failure of the typing itself is reported by the sender, once a message has ended.
  virtual void Send(std::string_view keys) = 0;
  // Ends the typing of everything handed over: no key of it is typed any more (no Enter either),
  // no key is left held, and the keyboard is put back as it was. Nothing when nothing is typed.
  virtual void Stop() = 0;
  // Whether keys handed over are still being typed (or their error box is open).
  virtual bool Typing() const = 0;
  // The handler run each time Typing() turns false, replacing any earlier one.
  virtual void SetIdleHandler(std::function<void()> handler) = 0;
  // The check asked before each step of the typing, replacing any earlier one: while it answers
  // true, the typing waits between two keys and goes on where it was (a stop still ends it).
  virtual void SetPauseCheck(std::function<bool()> paused) = 0;
};

}  // namespace parleon
