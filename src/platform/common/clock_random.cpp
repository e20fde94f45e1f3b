#include "platform/common/clock_random.h"

#include <chrono>
#include <random>

namespace parleon {

double ClockRandom::NextFraction() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  std::mt19937_64 generator(static_cast<std::mt19937_64::result_type>(ticks));
  // 53 random bits give every double in [0, 1) on an even grid, never 1 itself.
  return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

}  // namespace parleon
