#pragma once
// Colour values (red in the low byte) to and from Qt's colours.

#include <QColor>

#include "protocol/settings_values.h"

namespace brindex {

inline QColor ToQColor(ColorValue value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

inline ColorValue ToColorValue(const QColor& colour) {
  return static_cast<ColorValue>(colour.red()) | (static_cast<ColorValue>(colour.green()) << 8) |
         (static_cast<ColorValue>(colour.blue()) << 16);
}

}  // namespace brindex
