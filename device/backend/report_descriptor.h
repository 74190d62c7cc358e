#pragma once
// What the I/O path needs to know from a HID report descriptor: whether the
// device numbers its reports, and how long its longest input report is.
// hidraw hands the descriptor over raw and hidapi 0.13 gives none on
// Windows, so these two answers are read here; the rest of the descriptor
// is of no use to the program.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace brindex {

struct InputReportLayout {
  bool numbered = false;       // a Report ID item appears anywhere
  std::size_t length = 0;      // longest input report in bytes, ID byte included when numbered
};

// The kernel's own bound on one report (its HID buffer size); a descriptor
// claiming more is broken, and believing it would size read buffers from
// untrusted bits.
inline constexpr std::size_t kKernelLongestReport = 16384;

// Reads the descriptor's short items (long items are skipped). Returns
// nothing when an item runs past the end or a report would exceed
// kKernelLongestReport: such a descriptor cannot be trusted for either
// answer. A device without input reports gets length 0 (1 when numbered).
std::optional<InputReportLayout> ParseInputReportLayout(const std::vector<std::uint8_t>& descriptor);

}  // namespace brindex
