#pragma once
// The nine settings, each described once: its member of SettingsValues,
// whether it is a whole number, hundredths or a colour, its range and step,
// and its place in the settings report. The window's fields, the encode and
// decode of the report and brindexctl all take their ranges and places from
// here; what only one front end needs (the window's label texts, the
// document's keys) lives beside it, in that front end, by reference to an
// entry.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "settings_report.h"
#include "settings_values.h"

namespace brindex {

enum class SettingUnit {
  kWhole,       // a whole number
  kHundredths,  // seconds with at most two decimals, held in hundredths
  kColour,      // a 24-bit colour value (ColourValue)
};

struct Setting {
  SettingUnit unit;
  // The range that the window's field keeps to and the decode of an answer
  // limits to, and the field's step; in the unit the value is held in
  // (hundredths for kHundredths). Colours take any 24-bit value.
  std::int32_t min;
  std::int32_t max;
  std::int32_t step;
  std::int64_t (*get)(const SettingsValues& values);
  void (*set)(SettingsValues& values, std::int64_t value);
  // Where the setting lies in the settings report (position 0 is the report
  // ID, 1 the command) and how many bytes it takes there: 2 for a 16-bit
  // number, 3 for a colour, 1 for the sensor time's one byte. How each is
  // written there (byte order, ticks) is the conversion's business
  // (settings_conversion.cpp), which checks these widths as it compiles.
  std::size_t report_position;
  std::size_t report_width;
};

namespace setting_access {
template <auto member>
constexpr std::int64_t Get(const SettingsValues& values) {
  return values.*member;
}
template <auto member>
constexpr void Set(SettingsValues& values, std::int64_t value) {
  values.*member = static_cast<std::remove_reference_t<decltype(values.*member)>>(value);
}
}  // namespace setting_access

namespace settings {
using SV = SettingsValues;

// An entry whose value lives in `member` of SettingsValues.
template <auto member>
constexpr Setting Entry(SettingUnit unit, std::int32_t min, std::int32_t max, std::int32_t step,
                        std::size_t report_position, std::size_t report_width) {
  return Setting{unit, min, max, step, &setting_access::Get<member>, &setting_access::Set<member>,
                 report_position, report_width};
}

// Entry<member>(unit, min, max, step, report position, width in the report)
inline constexpr Setting kLedCount = Entry<&SV::LEDs_all>(SettingUnit::kWhole, 1, 10000, 1, 2, 2);
// The report carries the count in 16 bits, so the field holds what fits.
inline constexpr Setting kIdleLedCount = Entry<&SV::Idle_LEDs>(SettingUnit::kWhole, 0, 65535, 1, 4, 2);
inline constexpr Setting kOnTime = Entry<&SV::ON_time>(SettingUnit::kWhole, 1, 300, 1, 12, 2);
inline constexpr Setting kDelayTime = Entry<&SV::Delay_time>(SettingUnit::kWhole, 1, 300, 1, 14, 2);
inline constexpr Setting kSensorTime = Entry<&SV::Sensor_time>(SettingUnit::kHundredths, 0, 250, 10, 16, 1);
inline constexpr Setting kPhotoTime = Entry<&SV::Photo_time>(SettingUnit::kWhole, 1, 1800, 1, 17, 2);
// The window shows it as a slider.
inline constexpr Setting kPhotoLevel = Entry<&SV::PhotoLevel>(SettingUnit::kWhole, 0, 1000, 20, 19, 2);
inline constexpr Setting kMainColour = Entry<&SV::MainColorValue>(SettingUnit::kColour, 0, 0xFFFFFF, 1, 6, 3);
inline constexpr Setting kIdleColour = Entry<&SV::IdleColorValue>(SettingUnit::kColour, 0, 0xFFFFFF, 1, 9, 3);
}  // namespace settings

// Every setting, in the order of the window's fields and of the document.
inline constexpr std::array<const Setting*, 9> kSettings{
    &settings::kLedCount,  &settings::kIdleLedCount, &settings::kOnTime,
    &settings::kDelayTime, &settings::kSensorTime,   &settings::kPhotoTime,
    &settings::kPhotoLevel, &settings::kMainColour,  &settings::kIdleColour};

// The places in the report follow the command byte, lie within what every
// answer carries, and do not overlap.
constexpr bool PlacesFitTheReport() {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const Setting& setting = *kSettings[i];
    if (setting.report_position <= pos::kCommand || setting.report_width == 0 ||
        setting.report_position + setting.report_width > 1 + kMinAnswerDataBytes) {
      return false;
    }
    for (std::size_t k = i + 1; k < kSettings.size(); ++k) {
      const Setting& other = *kSettings[k];
      if (other.report_position < setting.report_position + setting.report_width &&
          setting.report_position < other.report_position + other.report_width) {
        return false;
      }
    }
  }
  return true;
}
static_assert(PlacesFitTheReport());

// `value` limited to the setting's range.
template <typename Number>
constexpr Number Clamped(const Setting& setting, Number value) {
  return std::clamp<Number>(value, setting.min, setting.max);
}

// The value that a window opens with and that a default SettingsValues holds.
inline std::int64_t InitialValue(const Setting& setting) { return setting.get(SettingsValues{}); }

}  // namespace brindex
