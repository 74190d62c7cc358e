#include <gtest/gtest.h>

#include "protocol/settings_report.h"

namespace brindex {
namespace {

TEST(ClearReport, ZeroesEveryByte) {
  ReportBytes report;
  report.fill(0xAB);
  ClearReport(report);
  for (const auto byte : report) EXPECT_EQ(byte, 0);
}

}  // namespace
}  // namespace brindex
