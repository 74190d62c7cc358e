// Splitting the bytes of one read into report ID and data.

#include <gtest/gtest.h>

#include <vector>

#include "device/input_report.h"

namespace brindex {
namespace {

TEST(SplitInputReportTest, EdgesOfTheReadStayInsideItsBytes) {
  struct Case {
    const char* what;
    std::size_t count;
    bool numbered;
    std::uint8_t id;
    std::size_t data_offset;
    // A 16-bit size tops out at 65535. Of 65536 unnumbered bytes the last is therefore dropped,
    // while the same read with an ID fits exactly: 65536 - 1 = 65535.
    std::uint16_t size;
  };
  const Case cases[] = {
      {"nothing read, unnumbered", 0, false, 0, 0, 0},
      {"nothing read, numbered: no ID to take", 0, true, 0, 0, 0},
      {"numbered, the ID alone", 1, true, 7, 1, 0},
      {"unnumbered, 65535 bytes", 65535, false, 0, 0, 65535},
      {"unnumbered, 65536 bytes: the first 65535", 65536, false, 0, 0, 65535},
      {"numbered, 65536 bytes", 65536, true, 7, 1, 65535},
  };
  std::vector<std::uint8_t> bytes(65536, 0);
  // In the unnumbered cases this 7 is plain data: the ID must stay 0 and the data must start at
  // offset 0.
  bytes[0] = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const InputReport report = SplitInputReport(bytes.data(), c.count, c.numbered);
    EXPECT_EQ(report.id, c.id);
    EXPECT_EQ(report.size, c.size);
    // For an empty read only ID and size are pinned down; the data pointer is left open.
    if (c.count > 0) {
      EXPECT_EQ(report.data, bytes.data() + c.data_offset);
      EXPECT_LE(c.data_offset + report.size, c.count);
    }
  }
}

}  // namespace
}  // namespace brindex
