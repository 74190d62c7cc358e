#pragma once
// A positive double as an exact binary fraction, so that the conversions
// that are defined on a double (the long-strip factor, the swatch's scale
// factor) can go on in integers and give the same result on every platform.

#include <cstdint>

namespace brindex {

// value == significand / 2^shift exactly, with bit 52 of the significand set.
struct BinaryFraction {
  std::uint64_t significand;
  int shift;
};

// For a positive, normal `value` (every factor that is split here is one).
// The compiler's builtin, not std::bit_cast: libc++ 13, which the
// WebAssembly build uses, has no std::bit_cast, and every compiler served
// has the builtin that std::bit_cast is made of.
constexpr BinaryFraction SplitDouble(double value) {
  const auto bits = __builtin_bit_cast(std::uint64_t, value);
  const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  return {(bits & ((1ull << 52) - 1)) | (1ull << 52), 1075 - biased_exponent};
}
static_assert(SplitDouble(1.0).significand == 1ull << 52 && SplitDouble(1.0).shift == 52);
static_assert(SplitDouble(255.0).significand == 255ull << 45 && SplitDouble(255.0).shift == 45);

}  // namespace brindex
