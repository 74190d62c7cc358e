/*
 * Finds fixed markers anywhere in the 8-bit product string, with case counting; ToEightBit()
 * prepares a UTF-16 one.
 */
#include "device/identification.h"

namespace brindex {

bool IsKnownDevice(std::string_view product) {
  return product.find("Tamvero 3") != std::string_view::npos;
}

std::uint16_t DeviceRevision(std::string_view product) {
  const auto at = product.find("3.");
  // "Tamvero 3" without a dot passes IsKnownDevice() but yields 0 here, hence no photo sensor.
  if (at == std::string_view::npos) return 0;
  // The revision is the digit that starts the marker itself.
  return static_cast<std::uint16_t>(product[at] - '0');
}

bool HasPhotoSensor(std::string_view product) {
  constexpr std::uint16_t kPhotoSensorRevision = 2;
  return DeviceRevision(product) >= kPhotoSensorRevision;
}

std::string ToEightBit(std::u16string_view product) {
  std::string text;
  text.reserve(product.size());
  for (const char16_t unit : product) {
    // A surrogate pair becomes two '?', so the length stays the same.
    text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return text;
}

}  // namespace brindex
