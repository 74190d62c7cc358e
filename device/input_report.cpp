#include "device/input_report.h"

#include <algorithm>

namespace brindex {

std::size_t ReadBufferLength(const HidConnection& connection) {
  return std::min(connection.InputReportLength(), kLongestInputReport);
}

InputReport SplitInputReport(const std::uint8_t* bytes, std::size_t count, bool numbered) {
  InputReport report;
  // Also keeps `count - skip` below from wrapping under zero.
  if (bytes == nullptr || count == 0) return report;
  const std::size_t skip = numbered ? 1 : 0;
  report.id = numbered ? bytes[0] : 0;
  report.data = bytes + skip;
  report.size = static_cast<std::uint16_t>(std::min(count - skip, kLongestReportData));
  return report;
}

}  // namespace brindex
