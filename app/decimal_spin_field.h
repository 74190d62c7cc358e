#pragma once
// A spin field of numbers with two decimals, shown with the user's decimal
// separator and held in hundredths, so that what is shown is what is read.

#include <cstdint>

#include "spin_field.h"

namespace brindex {

class DecimalSpinField : public SpinField {
 public:
  // Bounds, step and initial value in hundredths.
  DecimalSpinField(std::int32_t minimum, std::int32_t maximum, std::int32_t step, std::int32_t initial,
                   QWidget* parent = nullptr)
      : SpinField(2, minimum, maximum, step, initial, parent) {}

  std::int32_t Hundredths() const { return static_cast<std::int32_t>(Units()); }
  void SetHundredths(std::int32_t hundredths) { SetUnits(hundredths); }
};

}  // namespace brindex
