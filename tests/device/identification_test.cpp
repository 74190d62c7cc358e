#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "device/identification.h"

namespace brindex {
namespace {

struct ProductCase {
  std::string_view product;
  bool known;
  std::uint16_t revision;
};

TEST(Identification, ProductStrings) {
  using namespace std::string_view_literals;
  const ProductCase cases[] = {
      {"", false, 0},
      {"Tamvero 3", true, 0},
      {"Tamvero 3.0", true, 3},
      {"Tamvero 3.9", true, 3},
      {"Tamvero 31", true, 0},
      {"Tamvero 3 lite", true, 0},
      {"Tamvero 3-plus", true, 0},
      {"Stair Tamvero 3", true, 0},
      {"TAMVERO 3", false, 0},
      {"tamvero 3.1", false, 3},
      {"Tamvero  3", false, 0},      // two blanks: no normalisation
      {"Tamvero 2", false, 0},
      {"Sensor 3.2", false, 3},      // foreign device with the marker
      {"Tamvero 3 fw v3.1", true, 3},  // marker away from the name
      {"Tamvero 3 v2.0", true, 0},
      {"3.", false, 3},
      {"Tamvero 3\0.5"sv, true, 0},  // embedded NUL breaks the marker
      {"x\0Tamvero 3.1"sv, true, 3},  // the whole text is searched, past a NUL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product));
    EXPECT_EQ(IsKnownDevice(c.product), c.known);
    EXPECT_EQ(DeviceRevision(c.product), c.revision);
    EXPECT_EQ(HasPhotoSensor(c.product), c.revision == 3);
  }
}

struct ConversionCase {
  std::u16string_view wide;
  std::string_view narrow;
};

TEST(Identification, ToEightBitKeepsAsciiAndMasksTheRest) {
  using namespace std::string_view_literals;
  const ConversionCase cases[] = {
      {u"", ""},
      {u"Tamvero 3.1", "Tamvero 3.1"},
      {u"\u0001\u007F", "\x01\x7F"},
      {u"Tamvero\u00A03", "Tamvero?3"},           // no-break space is no blank
      {u"Tamvero \uFF13", "Tamvero ?"},           // fullwidth digit three
      {u"Tamvero \u0133\u012E1", "Tamvero ??1"},  // low bytes are '3' and '.'
      {u"\u0422\u0430\u043C 3.", "??? 3."},        // Cyrillic
      {u"\xD83D\xDE00 3", "?? 3"},                 // a surrogate pair: two units
      {u"\xD800" u"Tamvero 3", "?Tamvero 3"},      // unpaired high surrogate
      {u"Tamvero 3\xDC00", "Tamvero 3?"},          // unpaired low surrogate
      {u"a\0b"sv, "a\0b"sv},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToEightBit(c.wide), c.narrow);
  }
  // Nothing outside ASCII can make a device known or give it a revision.
  EXPECT_FALSE(IsKnownDevice(ToEightBit(u"Tamvero \u0133")));
  EXPECT_EQ(DeviceRevision(ToEightBit(u"Tamvero 3\u012E1")), 0);
}

}  // namespace
}  // namespace brindex
