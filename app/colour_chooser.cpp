#include "colour_chooser.h"

#include <utility>

namespace brindex {

ColourChooser::ColourChooser(std::unique_ptr<ColourPicker> picker) : picker_(std::move(picker)) {}

bool ColourChooser::Execute(QWidget* parent) {
  std::optional<PickedColour> picked = picker_->Pick(parent, Color, custom_colours_);
  if (!picked) return false;
  Color = ColourBits(picked->colour);
  custom_colours_ = picked->custom_colours;
  return true;
}

}  // namespace brindex
