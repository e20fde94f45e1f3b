#include "platform/wayland/key_pace.h"

#include <algorithm>
#include <cmath>

namespace parleon::wayland {
namespace {

// An answer this quick means the compositor keeps up; one this slow means it does not. Answers
// are looked for once a millisecond, so an idle machine's are found after about one.
constexpr double kQuickAnswerMs = 1.5;
constexpr double kSlowAnswerMs = 4.0;
constexpr std::size_t kGrowthKeys = 4;
// What an answer takes on an idle machine, and the most the load may stretch the quiets.
constexpr double kIdleAnswerMs = 1.1;
constexpr double kMostLoad = 8.0;
// Each new answer's share of the smoothed answer time.
constexpr double kAnswerWeight = 0.25;
// An X11 window's quiets on an idle machine: a fixed part and the time its client takes per key
// before a keymap, the time Xwayland takes a keymap after it (measured into xterm).
constexpr double kX11QuietBeforeKeymapMs = 2.0;
constexpr double kX11QuietPerKeyMs = 0.15;
constexpr double kX11QuietAfterKeymapMs = 10.0;

int WholeMs(double milliseconds) { return static_cast<int>(std::ceil(milliseconds)); }

}  // namespace

std::size_t KeyPace::BatchKeys() const {
  return x11_target_ ? std::min(batch_keys_, kMostKeysForX11) : batch_keys_;
}

void KeyPace::Answered(double round_trip_ms) {
  round_trip_ms_ += kAnswerWeight * (round_trip_ms - round_trip_ms_);
  if (round_trip_ms <= kQuickAnswerMs) {
    batch_keys_ = std::min(kMostKeys, batch_keys_ + kGrowthKeys);
  } else if (round_trip_ms > kSlowAnswerMs) {
    batch_keys_ = std::max(kFewestKeys, batch_keys_ / 2);
  }
}

void KeyPace::Refused() { batch_keys_ = kFewestKeys; }

int KeyPace::QuietBeforeKeymapMs(std::size_t keys) const {
  if (!x11_target_) return 0;
  return WholeMs((kX11QuietBeforeKeymapMs + kX11QuietPerKeyMs * static_cast<double>(keys)) *
                 Load());
}

int KeyPace::QuietAfterKeymapMs() const {
  return x11_target_ ? WholeMs(kX11QuietAfterKeymapMs * Load()) : 0;
}

bool KeyPace::TargetBehind(std::optional<std::size_t> unread_bytes) {
  return unread_bytes.value_or(0) > kMostUnreadBytes;
}

double KeyPace::Load() const { return std::clamp(round_trip_ms_ / kIdleAnswerMs, 1.0, kMostLoad); }

}  // namespace parleon::wayland
