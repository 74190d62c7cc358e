#pragma once
// The ON time of a strip of more than 1200 LEDs is counted in longer ticks:
// one tick lasts factor x 40 ms with factor = LED count x 0.88 / 1000. The
// controller expects the exact integers of the x87 arithmetic (product and
// quotient rounded to a 64-bit significand, the factor stored as a double),
// so they are computed here with ExtendedNumber, identically everywhere.
// Everything is constexpr and inline: the known factors are checked at
// compile time, and optimised callers get the arithmetic inlined.

#include <cstdint>

#include "extended_number.h"

namespace brindex {

inline constexpr std::int32_t kLongStripAbove = 1200;

// 0.88 rounded to a 64-bit significand: 0xE147AE147AE147AE x 2^-64, just below 0.88.
inline constexpr ExtendedNumber kPoint88 =
    Divide(ExtendedFromInteger(22), ExtendedFromInteger(25));
static_assert(kPoint88.significand == 0xE147AE147AE147AEull && kPoint88.exponent == -64);

constexpr bool IsLongStrip(std::int32_t leds) { return leds > kLongStripAbove; }

// leds x 0.88 / 1000, each step rounded to extended, the result to double.
constexpr double LongStripFactor(std::int32_t leds) {
  const ExtendedNumber product = Multiply(ExtendedFromInteger(leds), kPoint88);
  return ExtendedToDouble(Divide(product, ExtendedFromInteger(1000)));
}
static_assert(LongStripFactor(1201) == 1.05688 && LongStripFactor(10000) == 8.8);

// round(seconds x 25 / factor), ties to even: the ON time in long ticks. The
// factor must not be zero.
constexpr std::int64_t LongStripTicks(std::int32_t seconds, double factor) {
  // seconds x 25 stays below 2^37, so the product is exact in extended.
  const ExtendedNumber scaled = ExtendedFromInteger(std::int64_t{seconds} * 25);
  return RoundToInteger(Divide(scaled, ExtendedFromDouble(factor)));
}

// round((ticks x factor) / 25), ties to even: the ON time in seconds, before
// the field's range applies. |ticks| must stay below 2^40.
constexpr std::int64_t LongStripSeconds(std::int64_t ticks, double factor) {
  const ExtendedNumber product = Multiply(ExtendedFromInteger(ticks), ExtendedFromDouble(factor));
  return RoundToInteger(Divide(product, ExtendedFromInteger(25)));
}

}  // namespace brindex
