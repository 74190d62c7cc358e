#pragma once
// The one colour picker of the window: holds the colour it opens with (and,
// after a confirmed choice, the colour chosen) and the 16 custom colours of
// the run, which it takes back from the picker only on confirmation.

#include <memory>

#include "colour_picker.h"

namespace brindex {

class ColourChooser {
 public:
  explicit ColourChooser(std::unique_ptr<ColourPicker> picker);

  ColourValue Color = 0;
  const CustomColours& CustomColors() const { return custom_colours_; }

  // True when the user confirmed; Color then holds the choice.
  bool Execute(QWidget* parent);

 private:
  std::unique_ptr<ColourPicker> picker_;
  CustomColours custom_colours_{};
};

}  // namespace brindex
