#pragma once
// The text of a number field, as the window's spin fields and the page's
// fields both hold it: what may be typed, how a text reads as a number, how a
// number is shown, and how a value is kept to the field's range and stepped.
// Texts are UTF-16, as the toolkit and the browser hold them.
//
// What a field takes, decided once for both:
// - digits: every decimal digit of the Basic Multilingual Plane (Unicode's
//   Nd; Arabic-Indic ٣, Devanagari ३, fullwidth ３ and so on), each read as
//   its value; a field shows its value again in ASCII digits;
// - a decimal separator, in a field with decimals only: the full stop, the
//   comma, or the user's own separator; the user's is shown;
// - a minus sign, only in a field whose range has negative numbers;
// - no blanks, no digit grouping, no exponent, at most kMaxFieldDigits whole
//   digits and no more decimals than the field shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "setting_table.h"

namespace brindex {

// Long enough for any number of the widest range, short enough that a parse
// cannot overflow.
inline constexpr int kMaxFieldDigits = 12;

// The form of one number field: its decimals (0 or 2) and, in its smallest
// unit, its range and step.
struct FieldForm {
  int decimals;
  std::int64_t min;
  std::int64_t max;
  std::int64_t step;
};

// The field of a whole-number or hundredths setting.
FieldForm FieldFormOf(const Setting& setting);

// The value of a decimal digit, or -1 for any other code unit.
int DecimalDigitValue(char16_t unit);

// The number a complete text stands for, in the field's smallest unit.
// Either whole digits or decimals may be left out (".5", "1."), not both.
// `point` is the user's decimal separator.
std::optional<std::int64_t> ParseFieldText(const FieldForm& form, std::u16string_view text, std::u16string_view point);

// What the field reads: the number shown, or its lower bound for a text
// that is no number. Reading never applies the range.
std::int64_t FieldValue(const FieldForm& form, std::u16string_view text, std::u16string_view point);

// `units` limited to the range.
std::int64_t ClampToField(const FieldForm& form, std::int64_t units);

// The value `steps` steps from `units`, within the range.
std::int64_t SteppedFieldValue(const FieldForm& form, std::int64_t units, int steps);

// The field's form of a value: a whole number, or two decimals after `point`.
std::u16string FormatFieldText(const FieldForm& form, std::int64_t units, std::u16string_view point);

// What the field shows once editing ends: the value it reads, within the range.
std::u16string DisplayFieldText(const FieldForm& form, std::u16string_view text, std::u16string_view point);

enum class FieldTextState {
  kRefused,     // may not stand in the field
  kIncomplete,  // on its way to a number ("", "1.")
  kComplete,    // a number
};

// Whether `text` may stand in the field. A separator typed in another form
// than the user's is put in the user's form, and `caret` moves with it.
FieldTextState CheckFieldText(const FieldForm& form, std::u16string& text, int& caret, std::u16string_view point);

// A keystroke (or a paste) in a field: `typed` replaces the selection
// [selection_start, selection_end) of `text`.
struct FieldEdit {
  // False when the field refuses the result: text and selection stay as they were.
  bool accepted = false;
  std::u16string text;
  int caret = 0;
};
// An accepted number beyond the range is brought within it at once and
// shown in the field's form, the caret at its end. `typed` may be empty: the
// text as another edit (a deletion) left it is then judged.
FieldEdit TypeIntoField(const FieldForm& form, std::u16string_view text, int selection_start, int selection_end,
                        std::u16string_view typed, std::u16string_view point);

}  // namespace brindex
