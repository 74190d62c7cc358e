#pragma once
// A software model of the x87 80-bit extended format: a 64-bit significand,
// every product and quotient rounded to nearest, ties to even. It is the
// reference for the long-strip rule as the controller has always been sent
// it (product and quotient in extended precision, the factor stored as a
// double), on every platform, whatever its `long double` is. The exponent is
// a plain int: the values stay far from the x87's overflow and underflow.

#include <bit>
#include <cstdint>

#include "protocol/wide_integer.h"

namespace brindex {

struct ExtendedNumber {
  bool negative = false;
  // Top bit set, or the whole significand zero for the value zero.
  std::uint64_t significand = 0;
  // value = (negative ? -1 : 1) * significand * 2^exponent
  int exponent = 0;

  friend constexpr bool operator==(const ExtendedNumber&, const ExtendedNumber&) = default;
};

inline constexpr std::uint64_t kTopBit = 1ull << 63;

constexpr ExtendedNumber ExtendedFromInteger(std::int64_t value) {
  if (value == 0) return {};
  // Negating through unsigned arithmetic keeps INT64_MIN defined.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  return {value < 0, magnitude << shift, -shift};
}

namespace extended_detail {

// Rounds significand + fraction to the significand's 64 bits: `above_half`
// and `exactly_half` describe the discarded part.
constexpr ExtendedNumber RoundUpIfNeeded(bool negative, std::uint64_t significand, int exponent,
                                         bool above_half, bool exactly_half) {
  const bool round_up = above_half || (exactly_half && (significand & 1) != 0);
  if (round_up) {
    ++significand;
    if (significand == 0) {  // carried out of the top bit
      significand = kTopBit;
      ++exponent;
    }
  }
  return {negative, significand, exponent};
}

}  // namespace extended_detail

constexpr ExtendedNumber Multiply(const ExtendedNumber& a, const ExtendedNumber& b) {
  if (a.significand == 0 || b.significand == 0) return {};
  Wide128 product = MultiplyWide(a.significand, b.significand);
  int exponent = a.exponent + b.exponent + 64;
  // Both factors are normalised, so the product has 127 or 128 bits.
  if ((product.high & kTopBit) == 0) {
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
    --exponent;
  }
  return extended_detail::RoundUpIfNeeded(a.negative != b.negative, product.high, exponent,
                                          product.low > kTopBit, product.low == kTopBit);
}

// The divisor must not be zero.
constexpr ExtendedNumber Divide(const ExtendedNumber& dividend, const ExtendedNumber& divisor) {
  if (dividend.significand == 0) return {};
  // Scale the dividend so that the quotient of the significands lies in
  // [2^63, 2^64): by 2^63 when it is at least the divisor, else by 2^64.
  const bool at_least = dividend.significand >= divisor.significand;
  const Wide128 numerator = at_least
      ? Wide128{dividend.significand >> 1, dividend.significand << 63}
      : Wide128{dividend.significand, 0};
  const int exponent = dividend.exponent - divisor.exponent - (at_least ? 63 : 64);
  const WideQuotient q = DivideWide(numerator, divisor.significand);
  // Compare the remainder with half the divisor without doubling it.
  const std::uint64_t rest_to_divisor = divisor.significand - q.remainder;
  return extended_detail::RoundUpIfNeeded(dividend.negative != divisor.negative, q.quotient,
                                          exponent, q.remainder > rest_to_divisor,
                                          q.remainder == rest_to_divisor);
}

// Rounds to the 53-bit significand of a double, to nearest, ties to even.
constexpr ExtendedNumber RoundToDoublePrecision(const ExtendedNumber& value) {
  constexpr int kDroppedBits = 64 - 53;
  constexpr std::uint64_t kDroppedMask = (1ull << kDroppedBits) - 1;
  constexpr std::uint64_t kHalf = 1ull << (kDroppedBits - 1);
  const std::uint64_t dropped = value.significand & kDroppedMask;
  std::uint64_t kept = value.significand >> kDroppedBits;
  int exponent = value.exponent + kDroppedBits;
  if (dropped > kHalf || (dropped == kHalf && (kept & 1) != 0)) {
    ++kept;
    if (kept == (1ull << 53)) {
      kept >>= 1;
      ++exponent;
    }
  }
  if (kept == 0) return {};
  return {value.negative, kept << kDroppedBits, exponent - kDroppedBits};
}

namespace extended_detail {

struct IntegerSplit {
  std::uint64_t whole = 0;     // magnitude of the integer part
  bool above_half = false;     // fraction > 1/2
  bool exactly_half = false;   // fraction == 1/2
};

// Precondition: the magnitude is below 2^63.
constexpr IntegerSplit SplitMagnitude(const ExtendedNumber& value) {
  if (value.significand == 0) return {};
  if (value.exponent >= 0) return {value.significand << value.exponent, false, false};
  if (value.exponent < -64) return {};  // magnitude below 1/2
  const int shift = -value.exponent;   // 1..64
  const std::uint64_t fraction =
      shift == 64 ? value.significand : value.significand & ((1ull << shift) - 1);
  const std::uint64_t whole = shift == 64 ? 0 : value.significand >> shift;
  const std::uint64_t half = 1ull << (shift - 1);
  return {whole, fraction > half, fraction == half};
}

constexpr std::int64_t ApplySign(bool negative, std::uint64_t magnitude) {
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  return negative ? -signed_magnitude : signed_magnitude;
}

}  // namespace extended_detail

// Nearest integer, ties to even. Precondition: the magnitude is below 2^62.
constexpr std::int64_t RoundToInteger(const ExtendedNumber& value) {
  const auto split = extended_detail::SplitMagnitude(value);
  const bool up = split.above_half || (split.exactly_half && (split.whole & 1) != 0);
  return extended_detail::ApplySign(value.negative, split.whole + (up ? 1 : 0));
}

// Exact for every finite double: its significand has 53 bits, ours 64.
constexpr ExtendedNumber ExtendedFromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ull << 52) - 1);
  if (biased == 0) {  // zero or subnormal: no hidden bit
    if (fraction == 0) return {};
    const int shift = std::countl_zero(fraction);
    return {negative, fraction << shift, -1074 - shift};
  }
  return {negative, ((1ull << 52) | fraction) << 11, biased - 1023 - 63};
}

// Rounds to double precision, to nearest, ties to even. Values beyond the
// range of normal doubles, which the conversion never forms, give zero or
// infinity.
constexpr double ExtendedToDouble(const ExtendedNumber& value) {
  const ExtendedNumber rounded = RoundToDoublePrecision(value);
  if (rounded.significand == 0) return 0.0;
  // significand x 2^exponent with the top bit at 63: the leading 1 sits at 2^(exponent + 63).
  const int biased = rounded.exponent + 63 + 1023;
  const std::uint64_t sign = rounded.negative ? 1ull << 63 : 0;
  if (biased <= 0) return std::bit_cast<double>(sign);
  if (biased >= 0x7FF) return std::bit_cast<double>(sign | (0x7FFull << 52));
  const std::uint64_t fraction = (rounded.significand >> 11) & ((1ull << 52) - 1);
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) | fraction);
}

// The long-strip rule computed in extended precision.
namespace extended_model {

// 0.88 rounded to a 64-bit significand: 0xE147AE147AE147AE x 2^-64, just below 0.88.
inline constexpr ExtendedNumber kPoint88 =
    Divide(ExtendedFromInteger(22), ExtendedFromInteger(25));
static_assert(kPoint88.significand == 0xE147AE147AE147AEull && kPoint88.exponent == -64);

// leds x 0.88 / 1000, each step rounded to extended, the result to double.
constexpr double LongStripFactor(std::int32_t leds) {
  const ExtendedNumber product = Multiply(ExtendedFromInteger(leds), kPoint88);
  return ExtendedToDouble(Divide(product, ExtendedFromInteger(1000)));
}

// round(seconds x 25 / factor); seconds x 25 is exact in extended.
constexpr std::int64_t LongStripTicks(std::int32_t seconds, double factor) {
  const ExtendedNumber scaled = ExtendedFromInteger(std::int64_t{seconds} * 25);
  return RoundToInteger(Divide(scaled, ExtendedFromDouble(factor)));
}

// round((ticks x factor) / 25). |ticks| must stay below 2^40.
constexpr std::int64_t LongStripSeconds(std::int64_t ticks, double factor) {
  const ExtendedNumber product = Multiply(ExtendedFromInteger(ticks), ExtendedFromDouble(factor));
  return RoundToInteger(Divide(product, ExtendedFromInteger(25)));
}

}  // namespace extended_model
}  // namespace brindex
