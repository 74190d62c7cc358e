#include "colour_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brindex {
namespace {

// The factor as an integer significand and a right shift:
// factor == significand / 2^shift exactly.
struct ExactFactor {
  std::uint64_t significand;
  int shift;
};

ExactFactor SplitFactor(double factor) {
  int exponent = 0;
  const double fraction = std::frexp(factor, &exponent);  // in [0.5, 1)
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), 53 - exponent};
}

}  // namespace

ColorValue FullBrightColor(ColorValue value) {
  const std::uint32_t red = value & 0xFF;
  const std::uint32_t green = (value >> 8) & 0xFF;
  const std::uint32_t blue = (value >> 16) & 0xFF;
  const std::uint32_t largest = std::max({red, green, blue});
  if (largest == 0) return 0;  // black has no brighter form

  // The factor is rounded to double on purpose: the display rule is defined
  // on that factor, and where it rounds down the largest component shows 254.
  const double factor = 255.0 / static_cast<double>(largest);
  // 1 <= factor <= 255, so the shift is 45..52 and c x significand < 2^61:
  // the product is exact and the shift truncates it.
  const ExactFactor exact = SplitFactor(factor);
  const auto scale = [&](std::uint32_t component) {
    return static_cast<ColorValue>((component * exact.significand) >> exact.shift);
  };
  return scale(red) | (scale(green) << 8) | (scale(blue) << 16);
}

}  // namespace brindex
