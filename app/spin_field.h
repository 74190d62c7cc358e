#pragma once
// A numeric spin field that keeps what it shows within its range at all
// times: after every keystroke, every step and when it loses the focus. Its
// value is what it shows, held as a whole number of its smallest unit
// (units for whole-number fields, hundredths for two-decimal ones).

#include <QAbstractSpinBox>

#include <cstdint>

namespace brindex {

class SpinField : public QAbstractSpinBox {
  Q_OBJECT

 public:
  // `decimals` is 0 or 2; bounds and step are in the smallest unit.
  SpinField(int decimals, std::int64_t minimum, std::int64_t maximum, std::int64_t step,
            std::int64_t initial, QWidget* parent = nullptr);

  // What the field shows; a text that is no number reads as the lower
  // bound. Reading changes nothing.
  std::int64_t Units() const;
  // Limited to the range, then shown in the field's form.
  void SetUnits(std::int64_t units);

  std::int64_t Minimum() const { return minimum_; }
  std::int64_t Maximum() const { return maximum_; }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  // The number the text stands for, in the smallest unit, or false when the
  // text is no complete number.
  bool Parse(const QString& text, std::int64_t& units) const;
  QString Format(std::int64_t units) const;
  std::int64_t Clamp(std::int64_t units) const;
  void LimitAfterEdit(const QString& text);
  void ShowDisplayForm();

  const int decimals_;
  const std::int64_t minimum_;
  const std::int64_t maximum_;
  const std::int64_t step_;
};

}  // namespace brindex
