#include "extended_number.h"

#include <cmath>

namespace brindex {

ExtendedNumber ExtendedFromDouble(double value) {
  if (value == 0) return {};
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  const auto significand53 = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return {value < 0, significand53 << 11, exponent - 64};
}

double ExtendedToDouble(const ExtendedNumber& value) {
  const ExtendedNumber rounded = RoundToDoublePrecision(value);
  // The 53 kept bits convert to double exactly; ldexp only moves the exponent.
  const double magnitude =
      std::ldexp(static_cast<double>(rounded.significand >> 11), rounded.exponent + 11);
  return rounded.negative ? -magnitude : magnitude;
}

}  // namespace brindex
