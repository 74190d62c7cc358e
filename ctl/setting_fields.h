#pragma once
// The settings as brindexctl names them: one entry per field of the window,
// with the window's range and the place of the field in the settings report.
// The document, the text output, `set` and the read-back comparison all go
// through this one table.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/settings_values.h"

namespace brindex::ctl {

enum class FieldKind {
  kWhole,       // a whole number
  kHundredths,  // seconds with at most two decimals, held in hundredths
  kColour,      // #RRGGBB
};

struct SettingField {
  std::string_view key;
  FieldKind kind;
  // The window's range, in the unit the value is held in (hundredths for
  // kHundredths); colours take any 24-bit value.
  std::int64_t min;
  std::int64_t max;
  std::int64_t (*get)(const SettingsValues& values);
  void (*set)(SettingsValues& values, std::int64_t value);
  // Where the field lies in the settings report (position 0 is the report
  // ID), so that a read-back can be compared on the wire.
  std::size_t report_position;
  std::size_t report_width;
};

// Every setting, in the document's order.
std::span<const SettingField> SettingFields();

// The entry named `key`, or null.
const SettingField* FindSettingField(std::string_view key);

// The field whose settings the photo sensor uses and that the window only
// lets the user change on a controller that has one.
inline constexpr std::string_view kPhotoSensitivityKey = "photo_sensitivity";

// A value as text: whole numbers plainly, hundredths with two decimals
// ("2.10"), colours as "#rrggbb".
std::string FormatFieldValue(const SettingField& field, std::int64_t value);

// Hundredths as the shortest decimal ("2.1", "0.25", "3").
std::string ShortestDecimal(std::int64_t hundredths);

// #RRGGBB for a colour value (red in bits 0-7), lower-case hex digits.
std::string ColourText(ColorValue value);

}  // namespace brindex::ctl
