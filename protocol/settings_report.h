#pragma once
// The one 65-byte settings report that carries the settings in both
// directions: the read request, the write command and the controller's answer.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brindex {

inline constexpr std::size_t kReportLength = 65;
inline constexpr std::uint8_t kReportId = 0;
inline constexpr std::uint8_t kReadCommand = 0x72;   // 'r'
inline constexpr std::uint8_t kWriteCommand = 0x77;  // 'w'

// An answer must carry at least this many bytes after its report ID.
inline constexpr std::size_t kMinAnswerDataBytes = 32;

// Positions in the outgoing report; position 0 is the HID report ID.
namespace pos {
inline constexpr std::size_t kReportIdByte = 0;
inline constexpr std::size_t kCommand = 1;
inline constexpr std::size_t kLedCount = 2;        // 16-bit little-endian
inline constexpr std::size_t kIdleLedCount = 4;    // 16-bit
inline constexpr std::size_t kMainColor = 6;       // green, red, blue
inline constexpr std::size_t kIdleColor = 9;       // green, red, blue
inline constexpr std::size_t kOnTime = 12;         // 16-bit, ticks
inline constexpr std::size_t kDelayTime = 14;      // 16-bit, ticks
inline constexpr std::size_t kSensorTime = 16;     // 8-bit, ticks
inline constexpr std::size_t kPhotoTime = 17;      // 16-bit, whole seconds
inline constexpr std::size_t kPhotoLevel = 19;     // 16-bit, slider steps
inline constexpr std::size_t kFirstUnused = 21;    // 21..64 stay zero
}  // namespace pos

using ReportBytes = std::array<std::uint8_t, kReportLength>;

// Sets all 65 bytes to zero; every command starts with it.
void ClearReport(ReportBytes& ReportBuffer);

}  // namespace brindex
