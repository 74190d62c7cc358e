/*
 * Checks the 64 x 64 to 128-bit product and the 128 by 64-bit division. Where the compiler has its
 * own 128-bit type, fixed edge values and pseudo-random ones are compared with it; a last test
 * with results known on paper runs on every compiler.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "protocol/wide_integer.h"

namespace brindex {
namespace {

#if defined(__SIZEOF_INT128__)
// The compiler's own 128-bit type is the reference where it exists.
__extension__ using Reference128 = unsigned __int128;

// The high half is widened before the shift, since shifting a 64-bit value by 64 is undefined.
Reference128 Join(Wide128 value) { return (Reference128{value.high} << 64) | value.low; }

TEST(WideInteger, MatchesCompiler128BitArithmetic) {
  const std::uint64_t edges[] = {0, 1, 2, 0xFFFF'FFFF, 0x1'0000'0000, 0x8000'0000'0000'0000,
                                 0x8000'0000'0000'0001, 0xFFFF'FFFF'0000'0000,
                                 0xFFFF'FFFF'FFFF'FFFE, 0xFFFF'FFFF'FFFF'FFFF};
  std::vector<std::uint64_t> values(std::begin(edges), std::end(edges));
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t bits = random();
    values.push_back(bits >> (random() % 64));  // short and long numbers alike
  }

  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint64_t a = values[i];
    // The steps 7 and 13 share no factor with the 2010 values, so each value is used once as
    // partner and once as low half.
    const std::uint64_t b = values[(i * 7 + 3) % values.size()];
    ASSERT_EQ(Join(MultiplyWide(a, b)), Reference128{a} * b) << a << " x " << b;

    // Divisor with its top bit set, numerator high part below it.
    const std::uint64_t divisor = b | 0x8000'0000'0000'0000;
    // Taking a modulo the divisor keeps the high half below it, without which the quotient would
    // not fit in 64 bits.
    const Wide128 numerator{a % divisor, values[(i * 13 + 5) % values.size()]};
    const WideQuotient q = DivideWide(numerator, divisor);
    ASSERT_EQ(q.quotient, static_cast<std::uint64_t>(Join(numerator) / divisor)) << i;
    ASSERT_EQ(q.remainder, static_cast<std::uint64_t>(Join(numerator) % divisor)) << i;
  }
}

TEST(WideInteger, DivisionAtItsCorrectionLimits) {
  // Numerators just below divisor x 2^64 force the digit estimates to be
  // corrected; the largest quotient is 2^64 - 1.
  const std::uint64_t divisors[] = {0x8000'0000'0000'0000, 0x8000'0000'FFFF'FFFF,
                                    0xFFFF'FFFF'FFFF'FFFF, 0x8000'0001'0000'0000};
  for (const std::uint64_t divisor : divisors) {
    // This is divisor x (2^64 - 1) + (divisor - 1): the largest quotient together with the largest
    // remainder. All three numerators below keep a high half of divisor - 1.
    const Reference128 top = (Reference128{divisor} << 64) - 1;
    for (const Reference128 n : {top, top - divisor, top - (Reference128{1} << 63)}) {
      const WideQuotient q = DivideWide({static_cast<std::uint64_t>(n >> 64),
                                         static_cast<std::uint64_t>(n)}, divisor);
      EXPECT_EQ(q.quotient, static_cast<std::uint64_t>(n / divisor));
      EXPECT_EQ(q.remainder, static_cast<std::uint64_t>(n % divisor));
    }
  }
}
#endif

TEST(WideInteger, KnownProductAndQuotient) {
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  const Wide128 square = MultiplyWide(~0ull, ~0ull);
  EXPECT_EQ(square.high, 0xFFFF'FFFF'FFFF'FFFEull);
  EXPECT_EQ(square.low, 1ull);
  // The high half 2^64 - 2 is just below the divisor 2^64 - 1, so the division is still allowed.
  const WideQuotient q = DivideWide(square, ~0ull);
  EXPECT_EQ(q.quotient, ~0ull);
  EXPECT_EQ(q.remainder, 0ull);
}

}  // namespace
}  // namespace brindex
