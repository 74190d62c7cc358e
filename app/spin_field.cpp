#include "spin_field.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

#include "protocol/hundredths_text.h"

namespace brindex {
namespace {

// Long enough for any number of the widest range, short enough that the
// parse below cannot overflow.
constexpr int kMaxDigits = 12;

std::int64_t Scale(int decimals) { return decimals == 0 ? 1 : 100; }

}  // namespace

SpinField::SpinField(const Setting& setting, int decimals, QWidget* parent)
    : WheelWithFocus(parent),
      shown_(setting),
      decimals_(decimals),
      minimum_(setting.min),
      maximum_(setting.max),
      step_(setting.step),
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

std::int64_t SpinField::Units() const {
  std::int64_t units = 0;
  return Parse(text(), units) ? units : minimum_;
}

void SpinField::SetUnits(std::int64_t units) {
  const QScopedValueRollback<bool> setting(setting_, true);
  lineEdit()->setText(Format(Clamp(units)));
}

void SpinField::SetNumber(double number) {
  if (std::isnan(number)) return;
  // Limited in floating point first, so that no number is too large to convert.
  const double scaled = std::clamp(number * static_cast<double>(Scale(decimals_)), static_cast<double>(minimum_),
                                   static_cast<double>(maximum_));
  SetUnits(static_cast<std::int64_t>(std::round(scaled)));
}

double SpinField::ToNumber(std::int64_t units) const {
  return static_cast<double>(units) / static_cast<double>(Scale(decimals_));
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
  SetUnits(Units() + step_ * steps);
  selectAll();
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
  const std::int64_t units = Units();
  StepEnabled enabled = StepNone;
  if (units < maximum_) enabled |= StepUpEnabled;
  if (units > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

// A separator typed in another form than the locale's is shown in the
// locale's form at once.
QValidator::State SpinField::validate(QString& input, int& pos) const {
  int index = 0;
  if (minimum_ < 0 && input.startsWith(QLatin1Char('-'))) index = 1;
  int digits = 0;
  int decimals = -1;  // -1 while no separator has been typed
  while (index < input.size()) {
    if (decimals_ > 0 && decimals < 0) {
      if (const int typed = SeparatorAt(input, index); typed > 0) {
        const QString shown = locale().decimalPoint();
        input.replace(index, typed, shown);
        if (pos > index) pos += static_cast<int>(shown.size()) - typed;
        index += static_cast<int>(shown.size());
        decimals = 0;
        continue;
      }
    }
    if (!input.at(index).isDigit() || input.at(index).digitValue() < 0) return QValidator::Invalid;
    if (decimals >= 0) {
      if (++decimals > decimals_) return QValidator::Invalid;
    } else if (++digits > kMaxDigits) {
      return QValidator::Invalid;
    }
    ++index;
  }
  std::int64_t units = 0;
  return Parse(input, units) ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinField::fixup(QString& input) const {
  std::int64_t units = 0;
  input = Format(Parse(input, units) ? Clamp(units) : minimum_);
}

// Either whole digits or decimals may be left out (".5", "1."), not both.
bool SpinField::Parse(const QString& text, std::int64_t& units) const {
  int index = 0;
  bool negative = false;
  if (text.startsWith(QLatin1Char('-'))) {
    negative = true;
    index = 1;
  }
  std::int64_t whole = 0;
  int digits = 0;
  for (; index < text.size() && text.at(index).digitValue() >= 0; ++index) {
    if (++digits > kMaxDigits) return false;
    whole = whole * 10 + text.at(index).digitValue();
  }
  std::int64_t fraction = 0;
  int decimals = 0;
  if (index < text.size()) {
    const int separator = decimals_ > 0 ? SeparatorAt(text, index) : 0;
    if (separator == 0) return false;
    index += separator;
    for (; index < text.size(); ++index) {
      const int digit = text.at(index).digitValue();
      if (digit < 0 || ++decimals > decimals_) return false;
      fraction = fraction * 10 + digit;
    }
  }
  if (digits == 0 && decimals == 0) return false;
  for (int scaled = decimals; scaled < decimals_; ++scaled) fraction *= 10;
  units = whole * Scale(decimals_) + fraction;
  if (negative) units = -units;
  return true;
}

// The locale's separator, and the full stop and the comma, which users type
// whatever their locale: the field groups no digits, so a comma can mean
// nothing else.
int SpinField::SeparatorAt(const QString& text, int index) const {
  const QString local = locale().decimalPoint();
  if (QStringView(text).mid(index).startsWith(local)) return static_cast<int>(local.size());
  const QChar typed = text.at(index);
  return typed == QLatin1Char('.') || typed == QLatin1Char(',') ? 1 : 0;
}

QString SpinField::Format(std::int64_t units) const {
  if (decimals_ == 0) return QString::number(units);
  return QString::fromStdString(HundredthsText(units, locale().decimalPoint().toStdString()));
}

std::int64_t SpinField::Clamp(std::int64_t units) const { return std::clamp(units, minimum_, maximum_); }

// A number typed beyond the range is brought back at once, so the field
// never shows what a read would not give.
void SpinField::LimitAfterEdit(const QString& text) {
  std::int64_t units = 0;
  if (Parse(text, units) && Clamp(units) != units) SetUnits(units);
}

void SpinField::ShowDisplayForm() { SetUnits(Units()); }

void SpinField::Refuse() {
  if (!setting_ && beep_) beep_();
}

}  // namespace brindex
