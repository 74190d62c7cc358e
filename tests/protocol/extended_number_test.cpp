#include <gtest/gtest.h>

#include <cstdint>

#include "protocol/extended_number.h"
#include "protocol/long_strip.h"

namespace brindex {
namespace {

constexpr ExtendedNumber Int(std::int64_t v) { return ExtendedFromInteger(v); }
ExtendedNumber Half(std::int64_t twice) { return Divide(Int(twice), Int(2)); }

TEST(ExtendedNumber, RoundingToIntegerTiesToEven) {
  const std::int64_t cases[][2] = {  // twice the value, rounded value
      {0, 0}, {1, 0}, {3, 2}, {5, 2}, {7, 4}, {-1, 0}, {-3, -2}, {-5, -2}, {2, 1}, {-2, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(RoundToInteger(Half(c[0])), c[1]);
    EXPECT_EQ(TruncateToInteger(Half(c[0])), c[0] / 2);
  }
  // Just above a half, and tiny magnitudes.
  EXPECT_EQ(RoundToInteger(Divide(Int(2'000'000'001), Int(4'000'000'000))), 1);
  EXPECT_EQ(RoundToInteger(Divide(Int(1), Int(3))), 0);
  EXPECT_EQ(RoundToInteger(Divide(Int(1), Int(1'000'000'000'000))), 0);
  EXPECT_EQ(TruncateToInteger(Divide(Int(-7), Int(2))), -3);
}

TEST(ExtendedNumber, ProductsAndQuotientsRoundToNearest) {
  // (2^63 - 1) x 3 = 0x1'7FFF'FFFF'FFFF'FFFD has 65 bits: the dropped bit is a
  // tie and the kept 0xBFFF'FFFF'FFFF'FFFE is even, so it stays.
  const ExtendedNumber tie_down = Multiply(Int((1ll << 62) - 1 + (1ll << 62)), Int(3));
  EXPECT_EQ(tie_down.significand, 0xBFFF'FFFF'FFFF'FFFEull);
  EXPECT_EQ(tie_down.exponent, 1);
  // (2^63 - 3) x 3 = 0x1'7FFF'FFFF'FFFF'FFF7: a tie with an odd kept part rounds up.
  const ExtendedNumber tie_up = Multiply(Int((1ll << 62) - 3 + (1ll << 62)), Int(3));
  EXPECT_EQ(tie_up.significand, 0xBFFF'FFFF'FFFF'FFFCull);
  // A 64-bit quotient never ties: 2/3 rounds up, 1/7 down, 1/5 up.
  EXPECT_EQ(Divide(Int(2), Int(3)), (ExtendedNumber{false, 0xAAAA'AAAA'AAAA'AAABull, -64}));
  EXPECT_EQ(Divide(Int(1), Int(7)), (ExtendedNumber{false, 0x9249'2492'4924'9249ull, -66}));
  EXPECT_EQ(Divide(Int(1), Int(5)), (ExtendedNumber{false, 0xCCCC'CCCC'CCCC'CCCDull, -66}));
  EXPECT_EQ(Divide(Int(-6), Int(3)), Int(-2));
  EXPECT_EQ(Divide(Int(-6), Int(-3)), Int(2));
  EXPECT_EQ(Multiply(Int(-4), Int(25)), Int(-100));
}

TEST(ExtendedNumber, DoublePrecisionRoundingAndConversions) {
  // 2^53 + 1 ties between 2^53 and 2^53 + 2 and goes to the even 2^53.
  EXPECT_EQ(ExtendedToDouble(Int((1ll << 53) + 1)), 9007199254740992.0);
  EXPECT_EQ(ExtendedToDouble(Int((1ll << 53) + 3)), 9007199254740996.0);
  EXPECT_EQ(ExtendedToDouble(Int((1ll << 54) - 1)), 18014398509481984.0);  // carries
  EXPECT_EQ(ExtendedToDouble(Int(-5)), -5.0);
  for (const double d : {0.0, 0.1, 1.05688, 8.8, -3.75, 1e-300, 1.7976931348623157e308}) {
    EXPECT_EQ(ExtendedToDouble(ExtendedFromDouble(d)), d);
  }
  // The smallest subnormal, 2^-1074, is read exactly.
  EXPECT_EQ(ExtendedFromDouble(5e-324), (ExtendedNumber{false, kTopBit, -1074 - 63}));
}

TEST(LongStrip, FactorsOfTheKnownStrips) {
  EXPECT_EQ(LongStripFactor(1201), 1.05688);
  EXPECT_EQ(LongStripFactor(10000), 8.8);
  // Nearest double to 1.1, which lies above it: 1250 x 0.88 / 1000 would be
  // a hair below 1.1 if the extended steps were kept.
  EXPECT_EQ(LongStripFactor(1250), 1.1);
  EXPECT_FALSE(IsLongStrip(1200));
  EXPECT_TRUE(IsLongStrip(1201));
}

}  // namespace
}  // namespace brindex
