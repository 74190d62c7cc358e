#pragma once
// How the bytes of one read become the report ID and the data bytes that
// the UI thread's handler gets.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "device/hid_backend.h"

namespace brindex {

struct InputReport {
  std::uint8_t id = 0;                 // 0 when the device does not number its reports
  const std::uint8_t* data = nullptr;  // the bytes after the ID; points into the read's bytes
  std::uint16_t size = 0;              // how many of them the handler may read
};

// The handler states its data length in 16 bits; a longer report hands on
// its first bytes rather than a length that wrapped around.
inline constexpr std::size_t kLongestReportData = std::numeric_limits<std::uint16_t>::max();
// The longest read taken from a device: a report ID and the longest data.
// Whatever a device states beyond it could not be handed on.
inline constexpr std::size_t kLongestInputReport = kLongestReportData + 1;

// The buffer that one read of `connection` takes: its longest input report,
// no more than kLongestInputReport.
std::size_t ReadBufferLength(const HidConnection& connection);

// Splits the `count` bytes of one read. A numbered report's first byte is
// its ID; without numbering the backend returns the payload alone. Nothing
// is copied, and `size` never reaches past `count`.
InputReport SplitInputReport(const std::uint8_t* bytes, std::size_t count, bool numbered);

}  // namespace brindex
