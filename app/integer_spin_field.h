#pragma once
// A spin field of whole numbers.

#include <cstdint>

#include "spin_field.h"

namespace brindex {

class IntegerSpinField : public SpinField {
 public:
  IntegerSpinField(std::int32_t minimum, std::int32_t maximum, std::int32_t initial, QWidget* parent = nullptr)
      : SpinField(0, minimum, maximum, 1, initial, parent) {}

  std::int32_t Value() const { return static_cast<std::int32_t>(Units()); }
  void SetValue(std::int32_t value) { SetUnits(value); }
};

}  // namespace brindex
