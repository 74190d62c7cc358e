#pragma once
// A colour picker that a test answers in advance and that records what it
// was offered at each opening.

#include <deque>
#include <optional>
#include <vector>

#include "colour_picker.h"

namespace brindex::testing {

struct PickerOpening {
  ColourValue preset = 0;
  CustomColours custom_colours;
};

class ScriptedPicker : public ColourPicker {
 public:
  // Both live as long as the picker's owner; the test keeps pointers to them.
  std::deque<std::optional<PickedColour>> answers;
  std::vector<PickerOpening> openings;

  std::optional<PickedColour> Pick(QWidget* /*parent*/, ColourValue preset, const CustomColours& custom_colours) override {
    openings.push_back({preset, custom_colours});
    if (answers.empty()) return std::nullopt;
    std::optional<PickedColour> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace brindex::testing
