#pragma once

#include <cstdint>

#include "colour_value.h"

namespace brindex {

// The settings as the window's fields hold them; setting_table.h gives
// each one's range, and these defaults are what the window opens with.
struct SettingsValues {
  std::int32_t LEDs_all = 1;        // LEDs in the strip
  std::int32_t Idle_LEDs = 3;       // LEDs lit in standby
  std::int32_t ON_time = 20;        // seconds
  std::int32_t Delay_time = 15;     // seconds
  std::int32_t Sensor_time = 10;    // hundredths of a second (the field shows two decimals)
  std::int32_t Photo_time = 10;     // seconds
  std::int32_t PhotoLevel = 100;    // slider steps
  ColourValue MainColorValue = 0xFFFFFF;
  ColourValue IdleColorValue = 0x003030;

  friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

}  // namespace brindex
