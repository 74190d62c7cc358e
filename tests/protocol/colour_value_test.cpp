/*
 * Checks how a colour is raised to full brightness: the three channels are multiplied by one
 * factor, 255 over the largest, so their proportions hold. A table pairs input with expected
 * colour, and one loop compares them exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "protocol/colour_value.h"

namespace brindex {
namespace {

constexpr auto Rgb = ColourOf;

struct BrightCase {
  ColourValue value, shown;
};

TEST(FullBrightColor, KnownColours) {
  // Products are cut to whole numbers, not rounded: 10, 5, 5 has the factor 25.5, and 5 x 25.5 =
  // 127.5 gives 127. The last two rows show that a set top byte is missing from the result.
  const BrightCase cases[] = {
      {Rgb(255, 0, 0), Rgb(255, 0, 0)},       {Rgb(0, 255, 0), Rgb(0, 255, 0)},
      {Rgb(0, 0, 255), Rgb(0, 0, 255)},       {Rgb(255, 255, 255), Rgb(255, 255, 255)},
      {Rgb(128, 0, 0), Rgb(255, 0, 0)},       {Rgb(16, 16, 16), Rgb(255, 255, 255)},
      // factors of 255/9 and 255/127 are rounded down in double precision
      {Rgb(9, 9, 9), Rgb(254, 254, 254)},     {Rgb(127, 127, 127), Rgb(254, 254, 254)},
      {Rgb(0, 9, 0), Rgb(0, 254, 0)},         {Rgb(48, 48, 0), Rgb(255, 255, 0)},
      {Rgb(48, 32, 16), Rgb(255, 170, 85)},   {Rgb(10, 5, 5), Rgb(255, 127, 127)},
      {Rgb(128, 64, 0), Rgb(255, 127, 0)},    {Rgb(128, 128, 0), Rgb(255, 255, 0)},
      {Rgb(240, 128, 0), Rgb(255, 136, 0)},   {Rgb(1, 0, 0), Rgb(255, 0, 0)},
      {Rgb(254, 253, 1), Rgb(254, 253, 1)},   // 255/254 rounded down: 254 stays 254
      {Rgb(0, 0, 0), Rgb(0, 0, 0)},           // black has no brighter form
      {0xFF000000u | Rgb(9, 0, 0), Rgb(254, 0, 0)},
      {0xFF000000u, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.value);
    EXPECT_EQ(FullBrightColor(c.value), c.shown);
  }
}

}  // namespace
}  // namespace brindex
