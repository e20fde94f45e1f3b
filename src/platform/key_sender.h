#pragma once

#include <string_view>

namespace parleon {

// Types keystrokes into whichever window has the keyboard focus.
//
// Key syntax: the exact token "{ENTER}" presses Enter; every other character (UTF-8) is typed as
// the character it is, so no text can produce a modifier chord or a named key.
class KeySender {
 public:
  virtual ~KeySender() = default;
  // Hands the keys over and returns without waiting for them to be processed. A character that
  // cannot be typed is skipped; a failure of the typing itself is reported by the sender, once.
  virtual void Send(std::string_view keys) = 0;
};

}  // namespace parleon
