#pragma once
// The ON time of a strip of more than 1200 LEDs is counted in longer ticks:
// one tick lasts factor x 40 ms with factor = LED count x 0.88 / 1000, held
// as a double. The controller expects the integers that rounding an exact
// quotient to nearest, ties to even, gives with that double factor, so
// everything after the factor is exact integer arithmetic, identical on every
// platform whatever its `long double` is.

#include <cstdint>

#include "binary_fraction.h"
#include "wide_integer.h"

namespace brindex {

inline constexpr std::int32_t kLongStripAbove = 1200;

constexpr bool IsLongStrip(std::int32_t leds) { return leds > kLongStripAbove; }

// leds x 0.88 / 1000 as a double: leds x 88 is exact, one rounding follows.
constexpr double LongStripFactor(std::int32_t leds) {
  return static_cast<double>(std::int64_t{leds} * 88) / 100000.0;
}
static_assert(LongStripFactor(1201) == 1.05688 && LongStripFactor(10000) == 8.8);

namespace long_strip_detail {

// quotient + remainder / divisor to nearest, ties to even.
constexpr std::uint64_t RoundHalfEven(std::uint64_t quotient, std::uint64_t remainder,
                                      std::uint64_t divisor) {
  const std::uint64_t rest = divisor - remainder;
  const bool up = remainder > rest || (remainder == rest && (quotient & 1) != 0);
  return quotient + (up ? 1 : 0);
}

// Unsigned arithmetic keeps INT64_MIN defined; rounding to nearest, ties to
// even, is symmetric, so the sign is applied to the rounded magnitude.
constexpr std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}
constexpr std::int64_t WithSign(bool negative, std::uint64_t magnitude) {
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  return negative ? -signed_magnitude : signed_magnitude;
}

}  // namespace long_strip_detail

// round(seconds x 25 / factor): the ON time in long ticks. The factor is a
// long strip's.
constexpr std::int64_t LongStripTicks(std::int32_t seconds, double factor) {
  using namespace long_strip_detail;
  // The factor of a long strip lies in [1, 2^21), so the shift is 32..52.
  const BinaryFraction f = SplitDouble(factor);
  // seconds x 25 x 2^shift / significand; both scaled by 2^11 so that the
  // divisor has its top bit set. seconds x 25 is below 2^36, the shift below 64.
  const std::uint64_t scaled = Magnitude(seconds) * 25;
  const int shift = f.shift + 11;
  const Wide128 numerator{scaled >> (64 - shift), scaled << shift};
  const std::uint64_t divisor = f.significand << 11;
  const WideQuotient q = DivideWide(numerator, divisor);
  return WithSign(seconds < 0, RoundHalfEven(q.quotient, q.remainder, divisor));
}

// round(ticks x factor / 25): the ON time in seconds, before the field's
// range applies. The factor is a long strip's; |ticks| stays below 2^40.
constexpr std::int64_t LongStripSeconds(std::int64_t ticks, double factor) {
  using namespace long_strip_detail;
  const BinaryFraction f = SplitDouble(factor);
  // ticks x significand is below 2^93, so its whole part over 2^shift fits 64
  // bits; the remainder over 25 x 2^shift (below 2^57) as well.
  const Wide128 product = MultiplyWide(Magnitude(ticks), f.significand);
  const std::uint64_t whole = (product.high << (64 - f.shift)) | (product.low >> f.shift);
  const std::uint64_t fraction = product.low & ((1ull << f.shift) - 1);
  const std::uint64_t remainder = ((whole % 25) << f.shift) | fraction;
  return WithSign(ticks < 0, RoundHalfEven(whole / 25, remainder, std::uint64_t{25} << f.shift));
}

}  // namespace brindex
