#pragma once

#include <cstddef>
#include <optional>

namespace parleon::wayland {

// How fast keys go out through a virtual keyboard, from how fast the compositor answers and from
// the kind of window that takes them: every batch waits for the compositor's answer to the one
// before, batches grow while the answers come at once and halve when they come slowly or the
// socket refuses writes. A native Wayland window reads a keymap and its keys in the order they
// come, so it needs no quiet around a keymap change. An X11 window under Xwayland does: its
// client reads keys still queued with the keymap it meets, and Xwayland garbles keys that come
// while it takes a new keymap; it also takes keys more slowly. Its quiets grow with the answer
// times, which stand for the machine's load: a target gets no more of the CPU than the compositor.
class KeyPace {
 public:
  // The kind of window the next keys go to; until told, an X11 one (the safe pace).
  void SetX11Target(bool x11) { x11_target_ = x11; }
  bool X11Target() const { return x11_target_; }
  // Keys to send before waiting for the compositor's answer.
  std::size_t BatchKeys() const;
  // The compositor answered a batch (or a keymap) after round_trip_ms.
  void Answered(double round_trip_ms);
  // The socket refused a write: the compositor is not reading as fast as keys come.
  void Refused();
  // Milliseconds to leave the target after the last of `keys` typed with the old keymap, before a
  // new keymap, where it cannot be asked whether it has read them.
  int QuietBeforeKeymapMs(std::size_t keys) const;
  // Milliseconds between a new keymap's answer and its first key.
  int QuietAfterKeymapMs() const;
  // Whether the target has so much unread (bytes on its socket; nullopt when unknown) that the
  // next keys must wait: the compositor drops a client whose socket overflows, and a target that
  // stops reading for a tenth of a second at the fastest pace would overflow it.
  static bool TargetBehind(std::optional<std::size_t> unread_bytes);

  static constexpr std::size_t kFewestKeys = 4;
  static constexpr std::size_t kFirstKeys = 8;
  static constexpr std::size_t kMostKeys = 64;
  static constexpr std::size_t kMostKeysForX11 = 8;
  static constexpr std::size_t kMostUnreadBytes = 64 * 1024;

 private:
  // How many times the unloaded answer time the answers take: 1 on an idle machine.
  double Load() const;

  bool x11_target_ = true;
  std::size_t batch_keys_ = kFirstKeys;
  double round_trip_ms_ = 0;  // smoothed over the last few answers
};

}  // namespace parleon::wayland
