#pragma once
// A spin field of whole numbers.

#include <cstdint>

#include "spin_field.h"

namespace brindex {

class IntegerSpinField : public SpinField {
 public:
  // The field of a whole-number setting, with its range and step, opening
  // at its initial value.
  explicit IntegerSpinField(const Setting& setting, QWidget* parent = nullptr)
      : SpinField(setting, 0, parent) {}

  std::int32_t Value() const { return static_cast<std::int32_t>(Units()); }
  void SetValue(std::int32_t value) { SetUnits(value); }
};

}  // namespace brindex
