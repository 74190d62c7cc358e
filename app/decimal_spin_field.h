#pragma once
// A spin field of numbers with two decimals, shown with the user's decimal
// separator and held in hundredths, so that what is shown is what is read.

#include <cstdint>

#include "spin_field.h"

namespace brindex {

class DecimalSpinField : public SpinField {
 public:
  // The field of a setting held in hundredths, with its range and step,
  // opening at its initial value.
  explicit DecimalSpinField(const Setting& setting, QWidget* parent = nullptr)
      : SpinField(setting, 2, parent) {}

  std::int32_t Hundredths() const { return static_cast<std::int32_t>(Units()); }
  void SetHundredths(std::int32_t hundredths) { SetUnits(hundredths); }
};

}  // namespace brindex
