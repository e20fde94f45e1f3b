#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parleon::wayland {

// One key event as the remote-desktop portal takes it: an X keysym, pressed or released.
struct KeysymEvent {
  std::uint32_t keysym = 0;
  bool pressed = false;
  bool operator==(const KeysymEvent&) const = default;
};

// The keysym that types the key: Return for kEnterPress, Tab for a tab, a character by the
// keysym that keyboard layouts name it with (a Latin-1 one by its value, € as EuroSign), one
// that has none as 0x01000000 plus its code point.
std::uint32_t KeysymOf(char32_t key);

// The keysyms of the keyboard layout in use: the compositor behind the portal types a keysym
// only through a key of that layout.
class KeysymLayout {
 public:
  virtual ~KeysymLayout() = default;
  // Reads the layout in use afresh (the user may have switched); keeps the last one known when
  // it cannot.
  virtual void Refresh() = 0;
  // Whether a key of the layout types the keysym, with Shift or AltGr at most; true for every
  // keysym while no layout is known.
  virtual bool Has(std::uint32_t keysym) const = 0;
};

// The keys (as ReadKeySyntax gives them) whose keysym the layout has, in order.
std::vector<char32_t> TypableKeys(const std::vector<char32_t>& keys, const KeysymLayout& layout);

// The characters among the keys whose keysym the layout lacks, each once, in the order they first
// come; empty when the layout types them all.
std::u32string MissingCharacters(const std::vector<char32_t>& keys, const KeysymLayout& layout);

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
  // Sends one key event, or queues it behind those not answered yet: each goes out only once the
  // one before is answered, as the portal may carry out calls in flight together in any order.
  // False when the session is not ready or has failed (what was queued is then dropped).
  virtual bool Send(KeysymEvent event) = 0;
  // How many events sent have not been answered yet; each is answered or failed within a deadline.
  virtual std::size_t Unanswered() const = 0;
};

}  // namespace parleon::wayland
