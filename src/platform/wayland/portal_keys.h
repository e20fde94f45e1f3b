#pragma once

#include <cstdint>
#include <vector>

namespace parleon::wayland {

// One key event as the remote-desktop portal takes it: an X keysym, pressed or released.
struct KeysymEvent {
  std::uint32_t keysym = 0;
  bool pressed = false;
  bool operator==(const KeysymEvent&) const = default;
};

// The keysym that types the key: Return for kEnterPress, Tab for a tab, a Latin-1 character by
// its value, every other character as 0x01000000 plus its code point.
std::uint32_t KeysymOf(char32_t key);

// The press and release of each key's keysym, in order (keys as ReadKeySyntax gives them), so no
// key is left held between two pairs.
std::vector<KeysymEvent> PortalKeyEvents(const std::vector<char32_t>& keys);

// A keyboard that takes keysyms, whose session starts at the first question and then lasts.
class KeysymKeyboard {
 public:
  enum class Readiness { kStarting, kReady, kFailed };
  virtual ~KeysymKeyboard() = default;
  // Starts the session at the first call, and says whether it is still starting, can take keys,
  // or has failed for good; kStarting turns into one of the others within the keyboard's deadline.
  virtual Readiness Ready() = 0;
  // Sends one key event; false when the session is not ready or has failed. Send the next only
  // once Unanswered() is 0: the portal may carry out calls in flight together in any order.
  virtual bool Send(KeysymEvent event) = 0;
  // How many events sent have not been answered yet; each is answered or failed within a deadline.
  virtual std::size_t Unanswered() const = 0;
};

}  // namespace parleon::wayland
