#pragma once
// The ON time of a strip of more than 1200 LEDs is counted in longer ticks:
// one tick lasts factor x 40 ms with factor = LED count x 0.88 / 1000. The
// controller expects the exact integers of the x87 arithmetic (product and
// quotient rounded to a 64-bit significand, the factor stored as a double),
// so they are computed here with ExtendedNumber, identically everywhere.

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
double LongStripFactor(std::int32_t leds);

// round(seconds x 25 / factor), ties to even: the ON time in long ticks.
std::int64_t LongStripTicks(std::int32_t seconds, double factor);

// round((ticks x factor) / 25), ties to even: the ON time in seconds, before
// the field's range applies.
std::int64_t LongStripSeconds(std::int64_t ticks, double factor);

}  // namespace brindex
