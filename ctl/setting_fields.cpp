/*
 * Pairs each document key with its entry in the settings table and turns a setting's number into
 * text by its unit. The list has static storage, so the span and pointers handed out stay valid
 * for the whole run.
 */
#include "setting_fields.h"

#include <array>
#include <cstdio>

#include "protocol/hundredths_text.h"

namespace brindex::ctl {
namespace {

// The document's keys beside the table's entries, in the table's order.
constexpr std::array<SettingField, kSettings.size()> kFields{{
    {"led_count", settings::kLedCount},
    {"standby_led_count", settings::kIdleLedCount},
    {"on_time_s", settings::kOnTime},
    {"off_delay_s", settings::kDelayTime},
    {"sensor_min_signal_s", settings::kSensorTime},
    {"photo_min_signal_s", settings::kPhotoTime},
    {"photo_sensitivity", settings::kPhotoLevel},
    {"main_colour", settings::kMainColour},
    {"standby_colour", settings::kIdleColour},
}};

// Compares addresses, so each row must refer to the very object the table lists at that index; a
// swapped pair of rows stops the build.
constexpr bool FollowsTheTable() {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (&kFields[i].setting != kSettings[i]) return false;
  }
  return true;
}
static_assert(FollowsTheTable(), "one key for each setting of the table, in its order");

}  // namespace

std::span<const SettingField> SettingFields() { return kFields; }

// The match is exact, case included.
const SettingField* FindSettingField(std::string_view key) {
  for (const SettingField& field : kFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::string ColourText(ColourValue value) {
  // Seven characters and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned{Red(value)}, unsigned{Green(value)},
                unsigned{Blue(value)});
  return text;
}

// `value` is in the setting's own unit: 212 in hundredths means 2.12.
std::string FormatFieldValue(const SettingField& field, std::int64_t value) {
  switch (field.setting.unit) {
    case SettingUnit::kWhole:
      return std::to_string(value);
    case SettingUnit::kHundredths:
      return HundredthsText(value);
    case SettingUnit::kColour:
      return ColourText(static_cast<ColourValue>(value));
  }
  // Reached only by a unit outside the enumerators above; without a default case, compilers can
  // warn when a new one is not handled.
  return {};
}

}  // namespace brindex::ctl
