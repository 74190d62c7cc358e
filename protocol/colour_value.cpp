#include "colour_value.h"

#include <algorithm>
#include <cstdint>

#include "binary_fraction.h"

namespace brindex {

ColourValue FullBrightColor(ColourValue value) {
  const std::uint8_t largest = std::max({Red(value), Green(value), Blue(value)});
  if (largest == 0) return 0;  // black has no brighter form

  // The factor is rounded to double on purpose: the display rule is defined
  // on that factor, and where it rounds down the largest component shows 254.
  const double factor = 255.0 / static_cast<double>(largest);
  // 1 <= factor <= 255, so the shift is 45..52 and c x significand < 2^61:
  // the product is exact and the shift truncates it.
  const BinaryFraction exact = SplitDouble(factor);
  const auto scale = [&](std::uint8_t component) {
    return static_cast<std::uint8_t>((component * exact.significand) >> exact.shift);
  };
  return ColourOf(scale(Red(value)), scale(Green(value)), scale(Blue(value)));
}

}  // namespace brindex
