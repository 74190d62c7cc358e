#pragma once
// The one 65-byte settings report that carries the settings in both
// directions: the read request, the write command and the controller's answer.
// Where each setting lies in it is in setting_table.h.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brindex {

// The report on the wire: byte 0 its report ID (0, as the controller
// numbers no reports), then the controller's 64 data bytes.
inline constexpr std::size_t kReportLength = 65;
inline constexpr std::uint8_t kReadCommand = 0x72;   // 'r'
inline constexpr std::uint8_t kWriteCommand = 0x77;  // 'w'

// An answer must carry at least this many bytes after its report ID.
inline constexpr std::size_t kMinAnswerDataBytes = 32;

// Positions in the outgoing report ahead of the settings.
namespace pos {
inline constexpr std::size_t kCommand = 1;
}  // namespace pos

using ReportBytes = std::array<std::uint8_t, kReportLength>;

// Sets all 65 bytes to zero; every command starts with it.
void ClearReport(ReportBytes& ReportBuffer);

// An answer's data bytes (the report without its ID) at their positions in
// the report: data byte i is report position i + 1. Position 0 stays zero,
// as does every position that a short answer does not reach; data bytes
// beyond the report are left off.
ReportBytes AnswerAsReport(const std::uint8_t* data, std::size_t count);

}  // namespace brindex
