/*
 * Asks the user for a colour through a replaceable function, and changes the kept colour and
 * custom colours only when an answer comes back.
 */
#include "colour_chooser.h"

#include <utility>

#include "colour_picker_dialog.h"

namespace brindex {

ColourChooser::ColourChooser(AskForColour ask) : ask_(ask ? std::move(ask) : &ColourPickerDialog::Ask) {}

bool ColourChooser::Execute(QWidget* parent) {
  std::optional<PickedColour> picked = ask_(parent, Color, custom_colours_);
  if (!picked) return false;
  Color = ColourBits(picked->colour);
  custom_colours_ = picked->custom_colours;
  return true;
}

}  // namespace brindex
