#pragma once

#include "platform/random.h"

namespace parleon {

// Random reseeded from the high-resolution clock before every draw.
class ClockRandom : public Random {
 public:
  double NextFraction() override;
};

}  // namespace parleon
