#include "device/backend/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace brindex {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct LayoutCase {
  const char* name;
  Bytes descriptor;
  bool numbered;
  std::size_t length;
};

void PrintTo(const LayoutCase& layout_case, std::ostream* out) { *out << layout_case.name; }

// Vendor page application collection around `body`.
Bytes Collection(const Bytes& body) {
  Bytes out{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};
  out.reserve(out.size() + body.size() + 1);
  for (std::uint8_t byte : body) out.push_back(byte);
  out.push_back(0xC0);
  return out;
}

class InputReportLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InputReportLayoutTest, GivesNumberingAndLongestInputReport) {
  const std::optional<InputReportLayout> layout = ParseInputReportLayout(GetParam().descriptor);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->numbered, GetParam().numbered);
  EXPECT_EQ(layout->length, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, InputReportLayoutTest,
    ::testing::Values(
        // The controller: 64 bytes in, 64 out, no IDs.
        LayoutCase{"Controller",
                   Collection({0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95,
                               0x40, 0x09, 0x01, 0x91, 0x02}),
                   false, 64},
        // Output and feature fields do not count towards the input length.
        LayoutCase{"OutputLongerThanInput",
                   Collection({0x75, 0x08, 0x95, 0x10, 0x81, 0x02, 0x96, 0x00, 0x01, 0x91, 0x02, 0xB1, 0x02}), false,
                   16},
        // Two IDs: the longer one wins, and the ID byte is added.
        LayoutCase{"TwoReportIds",
                   Collection({0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0x85, 0x02, 0x95, 0x20, 0x81, 0x02}),
                   true, 33},
        // Bit fields add up per report and round up to whole bytes.
        LayoutCase{"BitFieldsRoundUp",
                   Collection({0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x75, 0x05, 0x95, 0x01, 0x81, 0x01, 0x75, 0x08,
                               0x95, 0x02, 0x81, 0x06, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02}),
                   false, 4},
        // Push saves size, count and ID; Pop brings them back.
        LayoutCase{"PushPop",
                   Collection({0x85, 0x03, 0x75, 0x08, 0x95, 0x04, 0xA4, 0x85, 0x04, 0x95, 0x30, 0x81, 0x02, 0xB4,
                               0x81, 0x02}),
                   true, 49},
        // Four-byte data (prefix size 3) and a long item are stepped over.
        LayoutCase{"FourByteItemAndLongItem",
                   Collection({0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x20, 0x00, 0x00,
                               0x00, 0x81, 0x02}),
                   false, 32},
        LayoutCase{"NoInputReport", Collection({0x75, 0x08, 0x95, 0x40, 0x91, 0x02}), false, 0},
        LayoutCase{"Empty", {}, false, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(InputReportLayout, RefusesDescriptorsThatCannotBeTrusted) {
  // An item whose data runs past the end.
  EXPECT_FALSE(ParseInputReportLayout({0x06, 0x00}).has_value());
  EXPECT_FALSE(ParseInputReportLayout({0x75, 0x08, 0x97, 0x40, 0x00}).has_value());
  // A long item cut short.
  EXPECT_FALSE(ParseInputReportLayout({0xFE, 0x05, 0x10, 0x01}).has_value());
  EXPECT_FALSE(ParseInputReportLayout({0xFE}).has_value());
  // A report far beyond what the kernel passes: size and count at their
  // 32-bit maximum, twice, which would also overflow a 64-bit sum.
  const Bytes huge{0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02};
  EXPECT_FALSE(ParseInputReportLayout(huge).has_value());
  // Exactly at the bound is still believed.
  EXPECT_EQ(ParseInputReportLayout({0x75, 0x08, 0x96, 0x00, 0x40, 0x81, 0x02})->length, 16384u);
}

}  // namespace
}  // namespace brindex
