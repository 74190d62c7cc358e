/*
 * Checks the text of a count of hundredths, once with two fixed decimals and once without trailing
 * zeros, over one table of values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "protocol/hundredths_text.h"

namespace brindex {
namespace {

TEST(HundredthsText, TwoDecimalsAndShortest) {
  struct Case {
    std::int64_t hundredths;
    std::string two_decimals, shortest;
  };
  // For -5 the whole part is 0 and carries no sign, so the minus must come from the value itself.
  // The smallest 64-bit value has no positive counterpart, so plain negation would overflow.
  const Case cases[] = {
      {0, "0.00", "0"},        {5, "0.05", "0.05"},      {10, "0.10", "0.1"},     {212, "2.12", "2.12"},
      {250, "2.50", "2.5"},    {300, "3.00", "3"},       {-5, "-0.05", "-0.05"},  {-120, "-1.20", "-1.2"},
      {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08", "-92233720368547758.08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    EXPECT_EQ(HundredthsText(c.hundredths), c.two_decimals);
    EXPECT_EQ(ShortestHundredthsText(c.hundredths), c.shortest);
  }
  // The window's field shows the user's separator, which need not be one byte.
  EXPECT_EQ(HundredthsText(-212, ","), "-2,12");
  EXPECT_EQ(HundredthsText(212, "\u066B"), "2\u066B12");
}

}  // namespace
}  // namespace brindex
