/*
 * Tells settings apart by their bytes in a report, not by their decoded values, and words the
 * differences for messages. LimitedSettings encodes an answer's decoded values afresh and lists
 * the settings whose bytes come out unlike the answer's; DifferingSettings compares two reports it
 * is given. Both walk SettingFields(), so their results keep that order and point into its table.
 * The report and values passed together must belong together, as the text draws on both.
 */
#include "held_settings.h"

#include <algorithm>
#include <cstdio>

#include "protocol/hundredths_text.h"
#include "protocol/long_strip.h"
#include "protocol/settings_conversion.h"

namespace brindex::ctl {
namespace {

constexpr std::int64_t kHundredthsPerTick = 4;  // a tick is 1/25 s

// Least significant byte first, so the loop runs from the last byte down: 2c 01 gives 1 * 256 + 44
// = 300.
std::int64_t WireNumber(const ReportBytes& report, const Setting& setting) {
  std::int64_t number = 0;
  for (std::size_t i = setting.report_width; i-- > 0;) number = number * 256 + report[setting.report_position + i];
  return number;
}

// Settings are recognised by address, so `setting` must be the table's own entry; a copy would
// match none.
bool InShortTicks(const Setting& setting, const SettingsValues& values) {
  if (&setting == &settings::kOnTime) return !IsLongStrip(values.LEDs_all);
  return &setting == &settings::kDelayTime || &setting == &settings::kSensorTime;
}

std::string HeldText(const SettingField& field, const HeldSettings& held) {
  const Setting& setting = field.setting;
  if (setting.unit == SettingUnit::kColour) return FormatFieldValue(field, setting.get(held.values));
  // Taken from the raw bytes, because the decoded value has already been limited to the field's
  // range.
  const std::int64_t number = WireNumber(held.report, setting);
  // A long strip's ON time is in ticks of its own length.
  if (&setting == &settings::kOnTime && !InShortTicks(setting, held.values)) {
    return std::to_string(number) + " ticks";
  }
  if (!InShortTicks(setting, held.values)) return std::to_string(number);
  // 510 ticks * 4 = 2040 hundredths, shown as "20.40 (510 ticks)".
  return HundredthsText(number * kHundredthsPerTick) + " (" + std::to_string(number) + " ticks)";
}

}  // namespace

std::string WireText(const ReportBytes& report, const Setting& setting) {
  std::string text;
  for (std::size_t i = 0; i < setting.report_width; ++i) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02x", unsigned{report[setting.report_position + i]});
    text += (i == 0 ? "" : " ") + std::string(digits);
  }
  return text;
}

bool SameOnTheWire(const ReportBytes& one, const ReportBytes& other, const Setting& setting) {
  const auto begin = static_cast<std::ptrdiff_t>(setting.report_position);
  const auto end = begin + static_cast<std::ptrdiff_t>(setting.report_width);
  return std::equal(one.begin() + begin, one.begin() + end, other.begin() + begin);
}

std::vector<LimitedSetting> LimitedSettings(const HeldSettings& held) {
  // A delay held as 510 ticks decodes to 20 s, which encodes as 500 ticks, so its bytes differ and
  // it is listed.
  ReportBytes rewritten{};
  BuildWriteReport(rewritten, held.values);
  std::vector<LimitedSetting> limited;
  for (const SettingField& field : SettingFields()) {
    if (SameOnTheWire(rewritten, held.report, field.setting)) continue;
    limited.push_back({&field, HeldText(field, held), FormatFieldValue(field, field.setting.get(held.values))});
  }
  return limited;
}

}  // namespace brindex::ctl

namespace brindex::ctl {

// Compared on the wire: two values that the conversion maps to the same
// bytes (2.13 s and 2.12 s both make 53 ticks) are the same setting.
std::vector<DifferingSetting> DifferingSettings(const ReportBytes& one, const SettingsValues& one_values,
                                                const ReportBytes& other, const SettingsValues& other_values) {
  std::vector<DifferingSetting> differing;
  for (const SettingField& field : SettingFields()) {
    if (SameOnTheWire(one, other, field.setting)) continue;
    DifferingSetting difference{&field, FormatFieldValue(field, field.setting.get(one_values)),
                                FormatFieldValue(field, field.setting.get(other_values)), false, {}, {}};
    // Equal values can still stand for different bytes: 0 LEDs held decodes to 1, the same as a
    // document's 1, and only the bytes then show the difference.
    difference.same_text = field.setting.get(one_values) == field.setting.get(other_values);
    if (difference.same_text) {
      difference.one_bytes = WireText(one, field.setting);
      difference.other_bytes = WireText(other, field.setting);
    }
    differing.push_back(std::move(difference));
  }
  return differing;
}

}  // namespace brindex::ctl
