#pragma once
// Whether the real window shows a set of settings: every field, both colour
// values and both swatches. For suites that link the window.

#include <QColor>

#include <sstream>
#include <string>

#include "colour_swatch.h"
#include "main_window.h"
#include "protocol/colour_value.h"
#include "qt_colour.h"

namespace brindex::testing {

// One line for each thing the window shows otherwise than `expected`;
// empty when it shows exactly `expected`.
inline std::string ShownDifferences(const TMainWindow& window, const SettingsValues& expected) {
  const SettingsValues shown = window.GatherSettings();
  std::ostringstream out;
  const auto compare = [&out](const char* name, auto value, auto wanted) {
    if (value != wanted) out << name << ": shows " << value << ", expected " << wanted << "\n";
  };
  compare("LEDs_all", shown.LEDs_all, expected.LEDs_all);
  compare("Idle_LEDs", shown.Idle_LEDs, expected.Idle_LEDs);
  compare("ON_time", shown.ON_time, expected.ON_time);
  compare("Delay_time", shown.Delay_time, expected.Delay_time);
  compare("Sensor_time (hundredths)", shown.Sensor_time, expected.Sensor_time);
  compare("Photo_time", shown.Photo_time, expected.Photo_time);
  compare("PhotoLevel", shown.PhotoLevel, expected.PhotoLevel);
  out << std::hex;
  compare("MainColorValue", shown.MainColorValue, expected.MainColorValue);
  compare("IdleColorValue", shown.IdleColorValue, expected.IdleColorValue);
  // A swatch shows its value brightened to full scale (black stays black).
  compare("MainColor fill", ToColourValue(window.MainColor->Fill()), FullBrightColor(expected.MainColorValue));
  compare("IdleColor fill", ToColourValue(window.IdleColor->Fill()), FullBrightColor(expected.IdleColorValue));
  return out.str();
}

}  // namespace brindex::testing
