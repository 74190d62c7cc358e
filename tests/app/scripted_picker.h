#pragma once
// A colour picker that a test answers in advance and that records what it
// was offered at each opening.

#include <deque>
#include <optional>
#include <vector>

#include "colour_chooser.h"

namespace brindex::testing {

struct PickerOpening {
  ColourValue preset = 0;
  CustomColours custom_colours;
};

class ScriptedPicker {
 public:
  // Both live as long as the picker's owner; the test keeps pointers to them.
  std::deque<std::optional<PickedColour>> answers;
  std::vector<PickerOpening> openings;

  // Asks this picker; it must outlive what it is given to.
  AskForColour Asking() {
    return [this](QWidget* /*parent*/, ColourValue preset, const CustomColours& custom_colours) {
      return Pick(preset, custom_colours);
    };
  }

  std::optional<PickedColour> Pick(ColourValue preset, const CustomColours& custom_colours) {
    openings.push_back({preset, custom_colours});
    if (answers.empty()) return std::nullopt;
    std::optional<PickedColour> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace brindex::testing
