#pragma once

#include <cmath>

namespace parleon {

// Geometry is designed in twips, 1440 to the logical inch of the screen.
inline constexpr double kTwipsPerInch = 1440.0;

// Rounds half away from zero, so a negative place mirrors a positive one.
inline int TwipsToPixels(double twips, int logical_dpi) {
  return static_cast<int>(std::lround(twips * logical_dpi / kTwipsPerInch));
}

// A control's place within its holder and its size, in twips.
struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

inline double PixelsToTwips(int pixels, int logical_dpi) {
  return logical_dpi > 0 ? pixels * kTwipsPerInch / logical_dpi : 0.0;
}

}  // namespace parleon
