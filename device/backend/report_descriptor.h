#pragma once
// What the I/O path needs to know from a HID report descriptor: whether the
// device numbers its reports, and how long its longest input report is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace brindex {

struct InputReportLayout {
  bool numbered = false;       // a Report ID item appears anywhere
  std::size_t length = 0;      // longest input report in bytes, ID byte included when numbered
};

// Reads the descriptor's short items (long items are skipped). Returns
// nothing when an item runs past the end or a report would exceed the
// kernel's 16384-byte bound: such a descriptor cannot be trusted for either
// answer. A device without input reports gets length 0 (1 when numbered).
std::optional<InputReportLayout> ParseInputReportLayout(const std::vector<std::uint8_t>& descriptor);

}  // namespace brindex
