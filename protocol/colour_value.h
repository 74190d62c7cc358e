#pragma once

#include "settings_values.h"

namespace brindex {

// The colour a swatch shows for a colour value: brightened so that its
// largest component reaches full scale. Black has no such form and is
// returned as black.
ColorValue FullBrightColor(ColorValue value);

}  // namespace brindex
