#pragma once

#include <cstdint>

namespace brindex {

// 24-bit RGB colour, red in bits 0-7, green in 8-15, blue in 16-23, top byte zero.
using ColorValue = std::uint32_t;

// The settings as the window's fields hold them.
struct SettingsValues {
  std::int32_t LEDs_all = 1;        // LEDs in the strip, 1..10000
  std::int32_t Idle_LEDs = 3;       // LEDs lit in standby
  std::int32_t ON_time = 20;        // seconds, 1..300
  std::int32_t Delay_time = 15;     // seconds, 1..300
  std::int32_t Sensor_time = 10;    // hundredths of a second, 0..250 (the field shows two decimals)
  std::int32_t Photo_time = 10;     // seconds, 1..1800
  std::int32_t PhotoLevel = 100;    // slider steps, 0..1000
  ColorValue MainColorValue = 0xFFFFFF;
  ColorValue IdleColorValue = 0x003030;

  friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

}  // namespace brindex
