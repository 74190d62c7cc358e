/*
 * Zeroes outgoing reports and shifts answers by one byte, so both share the same positions.
 */
#include "settings_report.h"

#include <algorithm>

namespace brindex {

void ClearReport(ReportBytes& ReportBuffer) { ReportBuffer.fill(0); }

ReportBytes AnswerAsReport(const std::uint8_t* data, std::size_t count) {
  ReportBytes report{};
  // Null data leaves all 65 bytes zero.
  if (data != nullptr) std::copy_n(data, std::min(count, kReportLength - 1), report.begin() + 1);
  return report;
}

}  // namespace brindex
