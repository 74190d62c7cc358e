#include "spin_field.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/field_text.h"

namespace brindex {
namespace {

std::u16string_view View(const QString& text) { return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())}; }

}  // namespace

SpinField::SpinField(const Setting& setting, int decimals, QWidget* parent)
    : WheelWithFocus(parent),
      shown_(setting),
      form_{decimals, setting.min, setting.max, setting.step},
      beep_(&QApplication::beep) {
  setAccelerated(false);
  SetUnits(InitialValue(setting));
  announced_units_ = Units();
  connect(lineEdit(), &QLineEdit::textEdited, this, &SpinField::LimitAfterEdit);
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinField::AnnounceValueChange);
  // The spin buttons' look depends on the value; the toolkit repaints them
  // only on its own edits and when the mouse passes over them.
  connect(lineEdit(), &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractSpinBox::editingFinished, this, &SpinField::ShowDisplayForm);
  // The line edit drops a keystroke whose text validate() calls invalid and
  // says so here, once per refused keystroke.
  connect(lineEdit(), &QLineEdit::inputRejected, this, &SpinField::Refuse);
}

std::int64_t SpinField::Units() const { return FieldValue(form_, View(text()), View(Point())); }

void SpinField::SetUnits(std::int64_t units) {
  const QScopedValueRollback<bool> setting(setting_, true);
  lineEdit()->setText(QString::fromStdU16String(FormatFieldText(form_, ClampToField(form_, units), View(Point()))));
}

void SpinField::SetNumber(double number) {
  if (std::isnan(number)) return;
  // Limited in floating point first, so that no number is too large to convert.
  const double scaled = std::clamp(number * static_cast<double>(Scale()), static_cast<double>(form_.min),
                                   static_cast<double>(form_.max));
  SetUnits(static_cast<std::int64_t>(std::round(scaled)));
}

double SpinField::ToNumber(std::int64_t units) const {
  return static_cast<double>(units) / static_cast<double>(Scale());
}

// The toolkit's own value-change notice carries no value for a spin box of
// this kind, so the field tells assistive software itself, once per change
// of the number shown.
void SpinField::AnnounceValueChange() {
  const std::int64_t units = Units();
  if (units == announced_units_) return;
  announced_units_ = units;
  QAccessibleValueChangeEvent event(this, ToNumber(units));
  QAccessible::updateAccessibility(&event);
}

void SpinField::stepBy(int steps) {
  SetUnits(SteppedFieldValue(form_, Units(), steps));
  selectAll();
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
  const std::int64_t units = Units();
  StepEnabled enabled = StepNone;
  if (units < form_.max) enabled |= StepUpEnabled;
  if (units > form_.min) enabled |= StepDownEnabled;
  return enabled;
}

// A separator typed in another form than the locale's is shown in the
// locale's form at once.
QValidator::State SpinField::validate(QString& input, int& pos) const {
  std::u16string text = input.toStdU16String();
  const FieldTextState state = CheckFieldText(form_, text, pos, View(Point()));
  input = QString::fromStdU16String(text);
  if (state == FieldTextState::kRefused) return QValidator::Invalid;
  return state == FieldTextState::kComplete ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinField::fixup(QString& input) const {
  input = QString::fromStdU16String(DisplayFieldText(form_, View(input), View(Point())));
}

QString SpinField::Point() const { return locale().decimalPoint(); }

std::int64_t SpinField::Scale() const { return form_.decimals == 0 ? 1 : 100; }

// A number typed beyond the range is brought back at once, so the field
// never shows what a read would not give.
void SpinField::LimitAfterEdit(const QString& text) {
  const std::optional<std::int64_t> units = ParseFieldText(form_, View(text), View(Point()));
  if (units && ClampToField(form_, *units) != *units) SetUnits(*units);
}

void SpinField::ShowDisplayForm() { SetUnits(Units()); }

void SpinField::Refuse() {
  if (!setting_ && beep_) beep_();
}

}  // namespace brindex
