#pragma once
// Recognising the controller among HID devices by its USB product string.

#include <cstdint>
#include <string>
#include <string_view>

namespace brindex {

// True when the product string contains "Tamvero 3", byte for byte.
bool IsKnownDevice(std::string_view product);

// 3 when the product string contains "3." anywhere, else 0.
std::uint16_t DeviceRevision(std::string_view product);

// True when the controller has a photo sensor: from revision 2 on.
bool HasPhotoSensor(std::string_view product);

// UTF-16 product string to the 8-bit text the tests above take. ASCII
// passes unchanged; every other code unit becomes '?', so nothing outside
// ASCII can form the names they look for.
std::string ToEightBit(std::u16string_view product);

}  // namespace brindex
