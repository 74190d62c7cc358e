#pragma once
// Colour values to and from Qt's colours.

#include <QColor>

#include <cstdint>

#include "protocol/colour_value.h"

namespace brindex {

inline QColor ToQColor(ColourValue value) { return QColor(Red(value), Green(value), Blue(value)); }

inline ColourValue ToColourValue(const QColor& colour) {
  return ColourOf(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                  static_cast<std::uint8_t>(colour.blue()));
}

}  // namespace brindex
