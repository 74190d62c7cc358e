#pragma once
// Conversion between the window's values and the fields of the settings report.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "settings_report.h"
#include "settings_values.h"

namespace brindex {

// ClearReport, then the read command; no settings.
void BuildReadRequest(ReportBytes& ReportBuffer);

// ClearReport, then the write command with every field of `values`.
void BuildWriteReport(ReportBytes& ReportBuffer, const SettingsValues& values);

// Decodes an answer's data bytes (the report without its ID, placed as
// AnswerAsReport places them). Reads the settings' places only, never past
// `count`; DecodeAnswer has already checked count >= kMinAnswerDataBytes
// (should a shorter answer slip through, its missing bytes count as zero).
// The result holds every value as the window's field will show it.
SettingsValues DecodeSettingsReport(const std::uint8_t* data, std::size_t count);

// An input report's data bytes (the report without its ID) taken as an
// answer: the rule that every receiver applies, and then the decode. Gives
// nothing when there are fewer than kMinAnswerDataBytes of them.
std::optional<SettingsValues> DecodeAnswer(const std::uint8_t* data, std::size_t count);

}  // namespace brindex
