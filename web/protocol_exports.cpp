// The page's one way into the conversion: a few C functions over buffers
// that live here, so that the page's script only copies bytes and numbers in
// and out of the module's memory. Every rule (layout, encode, decode,
// recognition, display colour, ranges) stays in the C++ that the window and
// brindexctl use.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/identification.h"
#include "protocol/colour_value.h"
#include "protocol/setting_table.h"
#include "protocol/settings_conversion.h"
#include "protocol/settings_report.h"

#include "web/module_export.h"

namespace {

// The page's ReportBuffer: one for the page's life, as in the window.
brindex::ReportBytes report_buffer{};
// The settings in the order of kSettings, each as setting_table.h holds it.
std::int32_t settings[brindex::kSettings.size()]{};
std::vector<std::uint8_t> answer;
std::u16string product;

brindex::SettingsValues SettingsFromPage() {
  brindex::SettingsValues values;
  for (std::size_t i = 0; i < brindex::kSettings.size(); ++i) brindex::kSettings[i]->set(values, settings[i]);
  return values;
}

void SettingsToPage(const brindex::SettingsValues& values) {
  for (std::size_t i = 0; i < brindex::kSettings.size(); ++i) {
    settings[i] = static_cast<std::int32_t>(brindex::kSettings[i]->get(values));
  }
}

const brindex::Setting* SettingAt(std::size_t index) {
  return index < brindex::kSettings.size() ? brindex::kSettings[index] : nullptr;
}

}  // namespace

// --- the settings table: what the page's fields take their form from ---
BRINDEX_EXPORT std::size_t brindex_setting_count() { return brindex::kSettings.size(); }
// 0 whole number, 1 hundredths, 2 colour; -1 for no such setting.
BRINDEX_EXPORT std::int32_t brindex_setting_unit(std::size_t index) {
  const brindex::Setting* setting = SettingAt(index);
  return setting ? static_cast<std::int32_t>(setting->unit) : -1;
}
BRINDEX_EXPORT std::int32_t brindex_setting_min(std::size_t index) {
  const brindex::Setting* setting = SettingAt(index);
  return setting ? setting->min : 0;
}
BRINDEX_EXPORT std::int32_t brindex_setting_max(std::size_t index) {
  const brindex::Setting* setting = SettingAt(index);
  return setting ? setting->max : 0;
}
BRINDEX_EXPORT std::int32_t brindex_setting_step(std::size_t index) {
  const brindex::Setting* setting = SettingAt(index);
  return setting ? setting->step : 0;
}
BRINDEX_EXPORT std::int32_t brindex_setting_initial(std::size_t index) {
  const brindex::Setting* setting = SettingAt(index);
  return setting ? static_cast<std::int32_t>(brindex::InitialValue(*setting)) : 0;
}
// The settings the page hands to a write and gets from a decode.
BRINDEX_EXPORT std::int32_t* brindex_settings() { return settings; }

// --- the outgoing report ---
BRINDEX_EXPORT const std::uint8_t* brindex_report() { return report_buffer.data(); }
BRINDEX_EXPORT std::size_t brindex_report_length() { return report_buffer.size(); }
BRINDEX_EXPORT void brindex_build_read_request() { brindex::BuildReadRequest(report_buffer); }
BRINDEX_EXPORT void brindex_build_write_report() { brindex::BuildWriteReport(report_buffer, SettingsFromPage()); }

// --- an answer: its data bytes, the report without its ID ---
BRINDEX_EXPORT std::uint8_t* brindex_answer_buffer(std::size_t count) {
  answer.assign(count, 0);
  return answer.data();
}
// Decodes the answer into brindex_settings() and returns 1, or returns 0 and
// changes nothing when it is too short to be one.
BRINDEX_EXPORT std::int32_t brindex_decode_answer() {
  const std::optional<brindex::SettingsValues> values = brindex::DecodeAnswer(answer.data(), answer.size());
  if (!values) return 0;
  SettingsToPage(*values);
  return 1;
}

// --- recognition, from the product string's UTF-16 code units ---
BRINDEX_EXPORT char16_t* brindex_product_buffer(std::size_t units) {
  product.assign(units, u'\0');
  return product.data();
}
BRINDEX_EXPORT std::int32_t brindex_is_known_device() { return brindex::IsKnownDevice(brindex::ToEightBit(product)); }
BRINDEX_EXPORT std::int32_t brindex_has_photo_sensor() {
  return brindex::HasPhotoSensor(brindex::ToEightBit(product));
}

// --- the colour a swatch shows ---
BRINDEX_EXPORT std::uint32_t brindex_full_bright_color(std::uint32_t value) { return brindex::FullBrightColor(value); }

// --- a colour value to and from the page's #RRGGBB (red in the high byte) ---
BRINDEX_EXPORT std::uint32_t brindex_colour_to_rgb(std::uint32_t value) {
  return static_cast<std::uint32_t>(brindex::Red(value)) << 16 | static_cast<std::uint32_t>(brindex::Green(value)) << 8 |
         brindex::Blue(value);
}
BRINDEX_EXPORT std::uint32_t brindex_colour_from_rgb(std::uint32_t rgb) {
  return brindex::ColourOf(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb));
}
