#include "platform/wayland/key_pace.h"

#include <algorithm>
#include <cmath>

namespace parleon::wayland {
namespace {

// An answer this quick means the compositor keeps up; one this slow means it does not.
constexpr double kQuickAnswerMs = 1.0;
constexpr double kSlowAnswerMs = 4.0;
constexpr std::size_t kGrowthKeys = 4;
// What an answer takes on an idle machine, and the most the load may stretch the quiets.
constexpr double kIdleAnswerMs = 0.5;
constexpr double kMostLoad = 8.0;
// Each new answer's share of the smoothed answer time.
constexpr double kAnswerWeight = 0.25;
// The quiets on an idle machine: a fixed part, and the time an X11 client takes per key.
constexpr double kQuietBeforeKeymapMs = 2.0;
constexpr double kQuietPerKeyMs = 0.02;
constexpr double kQuietAfterKeymapMs = 3.0;

int WholeMs(double milliseconds) { return static_cast<int>(std::ceil(milliseconds)); }

}  // namespace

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
  return WholeMs((kQuietBeforeKeymapMs + kQuietPerKeyMs * static_cast<double>(keys)) * Load());
}

int KeyPace::QuietAfterKeymapMs() const { return WholeMs(kQuietAfterKeymapMs * Load()); }

double KeyPace::Load() const { return std::clamp(round_trip_ms_ / kIdleAnswerMs, 1.0, kMostLoad); }

}  // namespace parleon::wayland
