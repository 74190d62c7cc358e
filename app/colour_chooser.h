#pragma once
// The window's one colour picker, kept for the run: holds the colour it
// opens with (and, after a confirmed choice, the colour chosen) and the 16
// custom colours of the run, which it takes back only on confirmation. Each
// opening asks the user through a ColourPickerDialog made for it, unless a
// test answers instead.

#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "protocol/settings_values.h"

namespace brindex {

inline constexpr std::size_t kCustomColourSlots = 16;
// An empty slot holds no colour.
using CustomColours = std::array<std::optional<ColourValue>, kCustomColourSlots>;

struct PickedColour {
  ColourValue colour = 0;
  CustomColours custom_colours;
};

// Asks modally; the preset starts selected and the custom colours are
// offered. Gives nothing when the user does not confirm.
using AskForColour =
    std::function<std::optional<PickedColour>(QWidget* parent, ColourValue preset, const CustomColours& custom_colours)>;

class ColourChooser {
 public:
  // Without `ask`, the program's own dialog asks.
  explicit ColourChooser(AskForColour ask = {});

  ColourValue Color = 0;
  const CustomColours& CustomColors() const { return custom_colours_; }

  // True when the user confirmed; Color then holds the choice.
  bool Execute(QWidget* parent);

 private:
  AskForColour ask_;
  CustomColours custom_colours_{};
};

}  // namespace brindex
