#pragma once

namespace parleon {

// The pseudo-random source of the send orders and the random delay.
class Random {
 public:
  virtual ~Random() = default;
  // Reseeds from the clock, then draws a fraction r with 0 <= r < 1.
  virtual double NextFraction() = 0;
};

}  // namespace parleon
