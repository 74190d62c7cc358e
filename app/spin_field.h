#pragma once
// A numeric spin field that keeps what it shows within its range at all
// times: after every keystroke, every step and when it loses the focus. Its
// value is what it shows, held as a whole number of its smallest unit
// (units for whole-number fields, hundredths for two-decimal ones).
//
// Assistive software reads and sets the number shown (2.12, not 212)
// through the properties below, which the toolkit's spin-box accessibility
// looks up by name; its Increase and Decrease actions add one step to that
// number, as the arrow keys do.
//
// The text's rules (digits, separators, range and step) are the field
// text's (protocol/field_text.h), which the page's fields follow too. A
// character that the field refuses is dropped with the system's beep.

#include <QAbstractSpinBox>

#include <cstdint>
#include <functional>
#include <utility>

#include "protocol/field_text.h"
#include "protocol/setting_table.h"
#include "wheel_with_focus.h"

namespace brindex {

class SpinField : public WheelWithFocus<QAbstractSpinBox> {
  Q_OBJECT
  Q_PROPERTY(double value READ Number WRITE SetNumber)
  Q_PROPERTY(double minimum READ MinimumNumber CONSTANT)
  Q_PROPERTY(double maximum READ MaximumNumber CONSTANT)
  // The toolkit's accessibility reads the step as stepSize; QSpinBox names it singleStep.
  Q_PROPERTY(double stepSize READ StepNumber CONSTANT)
  Q_PROPERTY(double singleStep READ StepNumber CONSTANT)

 public:
  // The field of `setting`, with its range and step, opening at its initial
  // value; `decimals` is 0 or 2, and the setting's numbers are in the
  // field's smallest unit.
  SpinField(const Setting& setting, int decimals, QWidget* parent = nullptr);

  // The setting that the field shows.
  const Setting& ShownSetting() const { return shown_; }

  // What the field shows; a text that is no number reads as the lower
  // bound. Reading changes nothing.
  std::int64_t Units() const;
  // Limited to the range, then shown in the field's form.
  void SetUnits(std::int64_t units);

  std::int64_t Minimum() const { return form_.min; }
  std::int64_t Maximum() const { return form_.max; }

  // The same in the numbers shown. Setting limits to the range, as typing
  // does, and rounds to the field's decimals, halves away from zero; a value
  // that is no number is ignored.
  double Number() const { return ToNumber(Units()); }
  void SetNumber(double number);
  double MinimumNumber() const { return ToNumber(form_.min); }
  double MaximumNumber() const { return ToNumber(form_.max); }
  double StepNumber() const { return ToNumber(form_.step); }

  // What sounds for each refused character: the system's beep unless a
  // test listens instead.
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  // The locale's decimal separator, which the field shows.
  QString Point() const;
  std::int64_t Scale() const;
  double ToNumber(std::int64_t units) const;
  void AnnounceValueChange();
  void LimitAfterEdit(const QString& text);
  void ShowDisplayForm();
  void Refuse();

  const Setting& shown_;
  // What may be typed, how the text reads and how a value is shown.
  const FieldForm form_;
  std::int64_t announced_units_ = 0;
  std::function<void()> beep_;
  bool setting_ = false;  // the program, not the user, is changing the text
};

}  // namespace brindex
