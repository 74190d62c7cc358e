#include "setting_fields.h"

#include <array>
#include <cstdio>

#include "protocol/settings_report.h"

namespace brindex::ctl {
namespace {

constexpr std::int64_t kLargestColour = 0xFFFFFF;

// The ranges are those of the window's fields (app/main_window.cpp), which
// the decode of an answer applies as well.
constexpr std::array<SettingField, 9> kFields{{
    {"led_count", FieldKind::kWhole, 1, 10000,
     [](const SettingsValues& v) -> std::int64_t { return v.LEDs_all; },
     [](SettingsValues& v, std::int64_t x) { v.LEDs_all = static_cast<std::int32_t>(x); }, pos::kLedCount, 2},
    {"standby_led_count", FieldKind::kWhole, 0, 65535,
     [](const SettingsValues& v) -> std::int64_t { return v.Idle_LEDs; },
     [](SettingsValues& v, std::int64_t x) { v.Idle_LEDs = static_cast<std::int32_t>(x); }, pos::kIdleLedCount, 2},
    {"on_time_s", FieldKind::kWhole, 1, 300,
     [](const SettingsValues& v) -> std::int64_t { return v.ON_time; },
     [](SettingsValues& v, std::int64_t x) { v.ON_time = static_cast<std::int32_t>(x); }, pos::kOnTime, 2},
    {"off_delay_s", FieldKind::kWhole, 1, 300,
     [](const SettingsValues& v) -> std::int64_t { return v.Delay_time; },
     [](SettingsValues& v, std::int64_t x) { v.Delay_time = static_cast<std::int32_t>(x); }, pos::kDelayTime, 2},
    {"sensor_min_signal_s", FieldKind::kHundredths, 0, 250,
     [](const SettingsValues& v) -> std::int64_t { return v.Sensor_time; },
     [](SettingsValues& v, std::int64_t x) { v.Sensor_time = static_cast<std::int32_t>(x); }, pos::kSensorTime, 1},
    {"photo_min_signal_s", FieldKind::kWhole, 1, 1800,
     [](const SettingsValues& v) -> std::int64_t { return v.Photo_time; },
     [](SettingsValues& v, std::int64_t x) { v.Photo_time = static_cast<std::int32_t>(x); }, pos::kPhotoTime, 2},
    {kPhotoSensitivityKey, FieldKind::kWhole, 0, 1000,
     [](const SettingsValues& v) -> std::int64_t { return v.PhotoLevel; },
     [](SettingsValues& v, std::int64_t x) { v.PhotoLevel = static_cast<std::int32_t>(x); }, pos::kPhotoLevel, 2},
    {"main_colour", FieldKind::kColour, 0, kLargestColour,
     [](const SettingsValues& v) -> std::int64_t { return v.MainColorValue; },
     [](SettingsValues& v, std::int64_t x) { v.MainColorValue = static_cast<ColorValue>(x); }, pos::kMainColor, 3},
    {"standby_colour", FieldKind::kColour, 0, kLargestColour,
     [](const SettingsValues& v) -> std::int64_t { return v.IdleColorValue; },
     [](SettingsValues& v, std::int64_t x) { v.IdleColorValue = static_cast<ColorValue>(x); }, pos::kIdleColor, 3},
}};

}  // namespace

std::span<const SettingField> SettingFields() { return kFields; }

const SettingField* FindSettingField(std::string_view key) {
  for (const SettingField& field : kFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::string ShortestDecimal(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  const std::int64_t magnitude = negative ? -hundredths : hundredths;
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
  const std::int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

std::string ColourText(ColorValue value) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(value & 0xFF),
                static_cast<unsigned>((value >> 8) & 0xFF), static_cast<unsigned>((value >> 16) & 0xFF));
  return text;
}

std::string FormatFieldValue(const SettingField& field, std::int64_t value) {
  switch (field.kind) {
    case FieldKind::kWhole:
      return std::to_string(value);
    case FieldKind::kHundredths: {
      char text[32];
      std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(value / 100),
                    static_cast<long long>(value % 100));
      return text;
    }
    case FieldKind::kColour:
      return ColourText(static_cast<ColorValue>(value));
  }
  return {};
}

}  // namespace brindex::ctl
