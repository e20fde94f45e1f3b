#pragma once

#include <cstddef>

namespace parleon::wayland {

// How fast keys go out through a virtual keyboard, from how fast the compositor answers: every
// batch waits for the compositor's answer to the one before, batches grow while the answers come
// at once and halve when they come slowly or the socket refuses writes, and the quiet a target
// gets around a keymap change grows with the answer times and with the keys it may still be
// taking. The compositor's answers stand for the machine's load: a target gets no more of the CPU
// than the compositor does.
class KeyPace {
 public:
  // Keys to send before waiting for the compositor's answer.
  std::size_t BatchKeys() const { return batch_keys_; }
  // The compositor answered a batch (or a keymap) after round_trip_ms.
  void Answered(double round_trip_ms);
  // The socket refused a write: the compositor is not reading as fast as keys come.
  void Refused();
  // Milliseconds to leave the target after the last of `keys` typed with the old keymap, before a
  // new keymap: an X11 client under Xwayland reads keys still queued with the keymap it meets.
  int QuietBeforeKeymapMs(std::size_t keys) const;
  // Milliseconds between a new keymap's answer and its first key: Xwayland garbles keys that
  // come while its X clients are still taking the keymap.
  int QuietAfterKeymapMs() const;

  static constexpr std::size_t kFewestKeys = 4;
  static constexpr std::size_t kFirstKeys = 8;
  static constexpr std::size_t kMostKeys = 32;

 private:
  // How many times the unloaded answer time the answers take: 1 on an idle machine.
  double Load() const;

  std::size_t batch_keys_ = kFirstKeys;
  double round_trip_ms_ = 0;  // smoothed over the last few answers
};

}  // namespace parleon::wayland
