#pragma once
// Recognising the controller among HID devices by its USB product string.

#include <cstdint>
#include <string>
#include <string_view>

namespace brindex {

// True when the product string contains "Tamvero 3", byte for byte.
bool IsKnownDevice(std::string_view product);

// 3 when the product string contains "3." anywhere, else 0. A controller has
// a photo sensor when its revision is 2 or more; callers compare themselves.
std::uint16_t DeviceRevision(std::string_view product);

// UTF-16 product string to the 8-bit text the two tests above take. ASCII
// passes unchanged; every other code unit becomes '?', so nothing outside
// ASCII can form the names they look for.
std::string ToEightBit(std::u16string_view product);

}  // namespace brindex
