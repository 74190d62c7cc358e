#pragma once
// Unsigned 128-bit products and quotients built from 64-bit halves, so that the
// exact arithmetic of the settings conversion needs no compiler extension:
// under -Wpedantic, which every build uses, g++ refuses `unsigned __int128`.
// A product and a quotient are all that the long-strip rule needs.

#include <cstdint>

namespace brindex {

struct Wide128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

struct WideQuotient {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

inline constexpr std::uint64_t kLow32Mask = 0xFFFF'FFFFull;

// The full 128-bit product of two 64-bit numbers.
constexpr Wide128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & kLow32Mask;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & kLow32Mask;
  const std::uint64_t b_high = b >> 32;

  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;

  // Three terms below 2^32 each: the sum cannot overflow.
  const std::uint64_t middle = (low_low >> 32) + (low_high & kLow32Mask) + (high_low & kLow32Mask);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & kLow32Mask)};
}

// Divides a 128-bit number by a 64-bit divisor whose top bit is set. The
// quotient must fit in 64 bits, which holds exactly when numerator.high is
// below the divisor. Two steps of schoolbook division in base 2^32; each
// estimated digit is at most two too large and is corrected down.
constexpr WideQuotient DivideWide(Wide128 numerator, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = 1ull << 32;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & kLow32Mask;

  // One base-2^32 digit of the quotient from a partial remainder `upper`
  // (below the divisor) and the next numerator digit.
  const auto next_digit = [&](std::uint64_t upper, std::uint64_t numerator_digit) {
    std::uint64_t digit = upper / divisor_high;
    std::uint64_t rest = upper - digit * divisor_high;
    while (digit >= kBase || digit * divisor_low > ((rest << 32) | numerator_digit)) {
      --digit;
      rest += divisor_high;
      if (rest >= kBase) break;
    }
    // Arithmetic modulo 2^64: the true remainder is below the divisor.
    const std::uint64_t remainder = ((upper << 32) | numerator_digit) - digit * divisor;
    return WideQuotient{digit, remainder};
  };

  const WideQuotient first = next_digit(numerator.high, numerator.low >> 32);
  const WideQuotient second = next_digit(first.remainder, numerator.low & kLow32Mask);
  return {(first.quotient << 32) | second.quotient, second.remainder};
}

}  // namespace brindex
