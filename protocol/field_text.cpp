/*
 * Turns the text of a number field into a count of its smallest unit and back, and judges each
 * edit before the field takes it. DecimalDigitValue and SeparatorAt recognise the characters for
 * both ParseFieldText, which reads a number, and CheckFieldText, which decides what may stand
 * while typing goes on. TypeIntoField splices the edit, has it checked, then parses and clamps a
 * complete number. No state is kept between calls, so form, text and separator come in each time.
 */
#include "field_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "hundredths_text.h"

namespace brindex {
namespace {

// The zero of every run of ten decimal digits in the Basic Multilingual
// Plane; Unicode assigns decimal digits only in such runs, 0 to 9.
constexpr std::array<char16_t, 37> kDigitZeros{
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50,
    0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};

std::int64_t Scale(const FieldForm& form) { return form.decimals == 0 ? 1 : 100; }

// The length of the decimal separator that starts at `index`, or 0: the
// user's, or the full stop or the comma, which users type whatever their
// locale (the field groups no digits, so a comma can mean nothing else).
std::size_t SeparatorAt(const FieldForm& form, std::u16string_view text, std::size_t index,
                        std::u16string_view point) {
  if (form.decimals == 0 || index >= text.size()) return 0;
  // The user's separator is tried first because it may be longer than one code unit. An empty one
  // would match anywhere with length 0 and hide a typed full stop or comma, hence the guard.
  if (!point.empty() && text.substr(index).starts_with(point)) return point.size();
  return text[index] == u'.' || text[index] == u',' ? 1 : 0;
}

}  // namespace

FieldForm FieldFormOf(const Setting& setting) {
  return FieldForm{setting.unit == SettingUnit::kHundredths ? 2 : 0, setting.min, setting.max, setting.step};
}

// Finds the last run zero not above the unit, so kDigitZeros must stay in ascending order. U+0663
// finds 0x0660 and gives 3; a colon lies 10 above 0x0030 and gives -1.
int DecimalDigitValue(char16_t unit) {
  const auto zero = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), unit);
  if (zero == kDigitZeros.begin()) return -1;
  const int offset = unit - *(zero - 1);
  return offset < 10 ? offset : -1;
}

// Reads whole digits and decimals as separate integers, so no binary rounding occurs: "2,5" with
// two decimals gives 2 and 5, pads 5 to 50 and returns 250. A minus is read whatever the range;
// CheckFieldText is what refuses it.
std::optional<std::int64_t> ParseFieldText(const FieldForm& form, std::u16string_view text, std::u16string_view point) {
  std::size_t index = 0;
  const bool negative = text.starts_with(u'-');
  if (negative) index = 1;
  std::int64_t whole = 0;
  int digits = 0;
  for (; index < text.size() && DecimalDigitValue(text[index]) >= 0; ++index) {
    // Leading zeros count too. Twelve digits times 100 stay below 10^14, well inside 64 bits.
    if (++digits > kMaxFieldDigits) return std::nullopt;
    whole = whole * 10 + DecimalDigitValue(text[index]);
  }
  std::int64_t fraction = 0;
  int decimals = 0;
  if (index < text.size()) {
    const std::size_t separator = SeparatorAt(form, text, index, point);
    if (separator == 0) return std::nullopt;
    for (index += separator; index < text.size(); ++index) {
      const int digit = DecimalDigitValue(text[index]);
      if (digit < 0 || ++decimals > form.decimals) return std::nullopt;
      fraction = fraction * 10 + digit;
    }
  }
  if (digits == 0 && decimals == 0) return std::nullopt;
  for (int scaled = decimals; scaled < form.decimals; ++scaled) fraction *= 10;
  const std::int64_t units = whole * Scale(form) + fraction;
  // The sign goes on last so that it covers the decimals too: "-1.25" is -(100 + 25).
  return negative ? -units : units;
}

std::int64_t FieldValue(const FieldForm& form, std::u16string_view text, std::u16string_view point) {
  return ParseFieldText(form, text, point).value_or(form.min);
}

std::int64_t ClampToField(const FieldForm& form, std::int64_t units) { return std::clamp(units, form.min, form.max); }

// Steps count from the value itself, not from multiples of the step: with step 10 and maximum 250,
// one step from 245 gives 250.
std::int64_t SteppedFieldValue(const FieldForm& form, std::int64_t units, int steps) {
  return ClampToField(form, units + form.step * steps);
}

std::u16string FormatFieldText(const FieldForm& form, std::int64_t units, std::u16string_view point) {
  const std::string ascii = form.decimals == 0 ? WholeNumberText(units) : HundredthsText(units);
  std::u16string text;
  for (const char character : ascii) {
    if (character == '.') {
      text += point;
    } else {
      text += static_cast<char16_t>(character);
    }
  }
  return text;
}

std::u16string DisplayFieldText(const FieldForm& form, std::u16string_view text, std::u16string_view point) {
  const std::optional<std::int64_t> units = ParseFieldText(form, text, point);
  return FormatFieldText(form, units ? ClampToField(form, *units) : form.min, point);
}

FieldTextState CheckFieldText(const FieldForm& form, std::u16string& text, int& caret, std::u16string_view point) {
  std::size_t index = 0;
  if (form.min < 0 && text.starts_with(u'-')) index = 1;
  int digits = 0;
  int decimals = -1;  // -1 while no separator has been typed
  while (index < text.size()) {
    // Once a separator has been taken, a second one falls through to the digit test and is
    // refused, as in "1.2.3".
    if (decimals < 0) {
      if (const std::size_t typed = SeparatorAt(form, text, index, point); typed > 0) {
        text.replace(index, typed, point.empty() ? std::u16string_view(u".") : point);
        const std::size_t shown = point.empty() ? 1 : point.size();
        if (caret > static_cast<int>(index)) caret += static_cast<int>(shown) - static_cast<int>(typed);
        index += shown;
        decimals = 0;
        continue;
      }
    }
    if (DecimalDigitValue(text[index]) < 0) return FieldTextState::kRefused;
    if (decimals >= 0) {
      if (++decimals > form.decimals) return FieldTextState::kRefused;
    } else if (++digits > kMaxFieldDigits) {
      return FieldTextState::kRefused;
    }
    ++index;
  }
  // What passed the loop fails to parse only when it has no digit, such as "-" or ".".
  return ParseFieldText(form, text, point) ? FieldTextState::kComplete : FieldTextState::kIncomplete;
}

FieldEdit TypeIntoField(const FieldForm& form, std::u16string_view text, int selection_start, int selection_end,
                        std::u16string_view typed, std::u16string_view point) {
  const auto size = static_cast<int>(text.size());
  // The selection may come in either direction or reach past the text; ordering and clamping keep
  // both substr calls in bounds.
  const auto start = static_cast<std::size_t>(std::clamp(std::min(selection_start, selection_end), 0, size));
  const auto end = static_cast<std::size_t>(std::clamp(std::max(selection_start, selection_end), 0, size));
  FieldEdit edit;
  edit.text = std::u16string(text.substr(0, start)) + std::u16string(typed) + std::u16string(text.substr(end));
  edit.caret = static_cast<int>(start + typed.size());
  const FieldTextState state = CheckFieldText(form, edit.text, edit.caret, point);
  // CheckFieldText may already have rewritten the separator in edit.text, so the refusal returns
  // the untouched original.
  if (state == FieldTextState::kRefused) return FieldEdit{false, std::u16string(text), selection_end};
  edit.accepted = true;
  if (state == FieldTextState::kComplete) {
    const std::int64_t units = *ParseFieldText(form, edit.text, point);
    // A number within the range keeps its typed form, so "2." isn't turned into "2.00" mid-typing.
    if (ClampToField(form, units) != units) {
      edit.text = FormatFieldText(form, ClampToField(form, units), point);
      edit.caret = static_cast<int>(edit.text.size());
    }
  }
  return edit;
}

}  // namespace brindex
