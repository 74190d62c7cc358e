#pragma once
// The settings as brindexctl names them: each entry of the settings table
// with its key in the document, the text output and `set`. The document, the
// text output, `set`, `--help` and the read-back comparison all go through
// this one list.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/setting_table.h"
#include "protocol/settings_values.h"

namespace brindex::ctl {

struct SettingField {
  std::string_view key;
  const Setting& setting;
};

// Every setting, in the document's order.
std::span<const SettingField> SettingFields();

// The entry named `key`, or null.
const SettingField* FindSettingField(std::string_view key);

// Whether the field is the photo sensor's sensitivity, which the window only
// lets the user change on a controller that has a photo sensor.
inline bool NeedsPhotoSensor(const SettingField& field) { return &field.setting == &settings::kPhotoLevel; }

// A value as text: whole numbers plainly, hundredths with two decimals
// ("2.10"), colours as "#rrggbb".
std::string FormatFieldValue(const SettingField& field, std::int64_t value);

// #RRGGBB for a colour value (red in bits 0-7), lower-case hex digits.
std::string ColourText(ColourValue value);

}  // namespace brindex::ctl
