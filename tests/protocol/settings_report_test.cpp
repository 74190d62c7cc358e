/*
 * Checks the helpers that clear a report and lay an answer's data bytes out as one, leaving
 * position 0 for the report ID.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "protocol/settings_report.h"

namespace brindex {
namespace {

TEST(ClearReport, ZeroesEveryByte) {
  ReportBytes report;
  report.fill(0xAB);
  ClearReport(report);
  for (const auto byte : report) EXPECT_EQ(byte, 0);
}

// Data bytes 1, 2, 3, ... so that each one's position shows where it came from.
std::vector<std::uint8_t> CountingData(std::size_t count) {
  // The count must stay at 255 or below, or the byte values wrap and no longer name their
  // position.
  std::vector<std::uint8_t> data(count);
  std::iota(data.begin(), data.end(), std::uint8_t{1});
  return data;
}

TEST(AnswerAsReport, PutsDataByteIAtPositionIPlusOne) {
  // The counts run from empty through one that exactly fills the report, kReportLength - 1, to
  // longer ones whose surplus must be dropped.
  for (const std::size_t count : {std::size_t{0}, std::size_t{5}, kMinAnswerDataBytes, kReportLength - 1,
                                  kReportLength, std::size_t{200}}) {
    SCOPED_TRACE(count);
    const std::vector<std::uint8_t> data = CountingData(count);
    const ReportBytes report = AnswerAsReport(data.data(), data.size());
    EXPECT_EQ(report[0], 0);  // the report ID's place
    for (std::size_t position = 1; position < kReportLength; ++position) {
      EXPECT_EQ(report[position], position <= count ? position : 0) << "position " << position;
    }
  }
  // A null pointer counts as no data even when the count says 40.
  EXPECT_EQ(AnswerAsReport(nullptr, 40), ReportBytes{});
}

}  // namespace
}  // namespace brindex
