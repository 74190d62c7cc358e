/*
 * Converts a long strip's ON time between seconds and stretched ticks in extended precision; both
 * directions take the factor already rounded to double by LongStripFactor.
 */
#include "long_strip.h"

namespace brindex {
namespace {

const ExtendedNumber kTicksPerSecond = ExtendedFromInteger(25);
const ExtendedNumber kThousand = ExtendedFromInteger(1000);

}  // namespace

double LongStripFactor(std::int32_t leds) {
  const ExtendedNumber product = Multiply(ExtendedFromInteger(leds), kPoint88);
  return ExtendedToDouble(Divide(product, kThousand));
}

std::int64_t LongStripTicks(std::int32_t seconds, double factor) {
  // seconds x 25 stays below 2^37, so the product is exact in extended.
  const ExtendedNumber scaled = ExtendedFromInteger(std::int64_t{seconds} * 25);
  // With 1201 LEDs the factor is 1.05688, so 20 s gives 500 / 1.05688 = 473.09, hence 473 ticks.
  return RoundToInteger(Divide(scaled, ExtendedFromDouble(factor)));
}

std::int64_t LongStripSeconds(std::int64_t ticks, double factor) {
  const ExtendedNumber product = Multiply(ExtendedFromInteger(ticks), ExtendedFromDouble(factor));
  return RoundToInteger(Divide(product, kTicksPerSecond));
}

}  // namespace brindex
