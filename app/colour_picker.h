#pragma once
// The seam between the colour choice and the dialog that asks the user, so
// that the choice can be driven without a modal loop.

#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>

#include "protocol/colour_value.h"

namespace brindex {

inline constexpr std::size_t kCustomColourSlots = 16;
// An empty slot holds no colour.
using CustomColours = std::array<std::optional<ColourValue>, kCustomColourSlots>;

struct PickedColour {
  ColourValue colour = 0;
  CustomColours custom_colours;
};

class ColourPicker {
 public:
  virtual ~ColourPicker() = default;
  // Asks modally; the preset starts selected and the custom colours are
  // offered. Returns nothing when the user does not confirm.
  virtual std::optional<PickedColour> Pick(QWidget* parent, ColourValue preset,
                                           const CustomColours& custom_colours) = 0;
};

}  // namespace brindex
