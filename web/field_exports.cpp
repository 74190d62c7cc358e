// The page's fields through the module: each setting's name in the design,
// and the field text of protocol/field_text.h, which the window's spin
// fields use too. Texts cross as UTF-16 code units in buffers that live here.

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/field_text.h"
#include "protocol/setting_table.h"
#include "protocol/window_design.h"

#include "web/module_export.h"

namespace {

std::u16string field_text;   // the text in the field
std::u16string field_typed;  // what a keystroke types
std::u16string field_result;
int field_caret = 0;

brindex::FieldForm FormAt(std::size_t index) {
  return index < brindex::kSettings.size() ? brindex::FieldFormOf(*brindex::kSettings[index])
                                           : brindex::FieldForm{0, 0, 0, 0};
}

std::u16string Point(char16_t point) { return std::u16string(1, point); }

std::int32_t Result(std::u16string text) {
  field_result = std::move(text);
  return static_cast<std::int32_t>(field_result.size());
}

}  // namespace

// The setting's name in the design ("LEDs_all"), ASCII and ending in a zero
// byte; empty for no such setting.
BRINDEX_EXPORT const char* brindex_setting_name(std::size_t index) {
  return index < brindex::kSettings.size() ? brindex::design::kSettingControls[index].name.data() : "";
}

BRINDEX_EXPORT char16_t* brindex_field_text(std::size_t units) {
  field_text.assign(units, u'\0');
  return field_text.data();
}
BRINDEX_EXPORT char16_t* brindex_field_typed(std::size_t units) {
  field_typed.assign(units, u'\0');
  return field_typed.data();
}
BRINDEX_EXPORT const char16_t* brindex_field_result() { return field_result.data(); }
BRINDEX_EXPORT std::int32_t brindex_field_caret() { return field_caret; }

// The keystroke brindex_field_typed() over [start, end) of
// brindex_field_text(): returns 1, with the new text in brindex_field_result()
// and the caret in brindex_field_caret(), or 0 when the field refuses it.
BRINDEX_EXPORT std::int32_t brindex_field_type(std::size_t index, std::int32_t start, std::int32_t end,
                                               char16_t point) {
  const brindex::FieldEdit edit = brindex::TypeIntoField(FormAt(index), field_text, start, end, field_typed, Point(point));
  field_caret = edit.caret;
  Result(edit.text);
  return edit.accepted ? 1 : 0;
}
BRINDEX_EXPORT std::int32_t brindex_field_result_length() { return static_cast<std::int32_t>(field_result.size()); }

// What the field reads for brindex_field_text().
BRINDEX_EXPORT std::int32_t brindex_field_value(std::size_t index, char16_t point) {
  return static_cast<std::int32_t>(brindex::FieldValue(FormAt(index), field_text, Point(point)));
}
// `units` within the range, in the field's form, into brindex_field_result(); returns its length.
BRINDEX_EXPORT std::int32_t brindex_field_format(std::size_t index, std::int32_t units, char16_t point) {
  const brindex::FieldForm form = FormAt(index);
  return Result(brindex::FormatFieldText(form, brindex::ClampToField(form, units), Point(point)));
}
BRINDEX_EXPORT std::int32_t brindex_field_step(std::size_t index, std::int32_t units, std::int32_t steps) {
  return static_cast<std::int32_t>(brindex::SteppedFieldValue(FormAt(index), units, steps));
}
