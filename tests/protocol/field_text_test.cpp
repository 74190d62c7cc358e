// The number fields' text: what the window's spin fields and the page's
// fields take, read and show.

#include <gtest/gtest.h>

#include <string>

#include "protocol/field_text.h"
#include "protocol/setting_table.h"

namespace brindex {
namespace {

// Two forms come from the settings table, so a changed limit there shows up in these tests.
const FieldForm kLeds = FieldFormOf(settings::kLedCount);
const FieldForm kSensor = FieldFormOf(settings::kSensorTime);
// A form made by hand whose range reaches below zero, for the cases with a minus sign that the
// other two forms cannot give.
const FieldForm kSigned{0, -100, 100, 1};

TEST(FieldText, FormsComeFromTheSettingsTable) {
  EXPECT_EQ(kLeds.decimals, 0);
  EXPECT_EQ(kLeds.min, 1);
  EXPECT_EQ(kLeds.max, 10000);
  // With two decimals the form's numbers count hundredths: a maximum of 250 is the text 2.50 and a
  // step of 10 is 0.10.
  EXPECT_EQ(kSensor.decimals, 2);
  EXPECT_EQ(kSensor.max, 250);
  EXPECT_EQ(kSensor.step, 10);
}

TEST(FieldText, DecimalDigitsOfEveryScriptInTheBasicPlane) {
  EXPECT_EQ(DecimalDigitValue(u'0'), 0);
  EXPECT_EQ(DecimalDigitValue(u'9'), 9);
  EXPECT_EQ(DecimalDigitValue(u'\u0663'), 3);  // Arabic-Indic
  EXPECT_EQ(DecimalDigitValue(u'\u06F9'), 9);  // Extended Arabic-Indic
  EXPECT_EQ(DecimalDigitValue(u'\uFF10'), 0);  // fullwidth
  EXPECT_EQ(DecimalDigitValue(u'\uFF19'), 9);
  // Near misses: characters beside a run of digits, such as the slash and colon around 0 to 9, and
  // signs that look like digits but are not decimal ones, such as superscript two and circled one.
  for (const char16_t other : {u'/', u':', u'a', u'\u00B2', u'\u2460', u'\uFF1A', u'\u066A', u'\uFF0E'}) {
    EXPECT_EQ(DecimalDigitValue(other), -1) << static_cast<int>(other);
  }
}

TEST(FieldText, ParseAndRead) {
  struct Case {
    const FieldForm* form;
    std::u16string text;
    bool complete;
    // The value counted in the form's last decimal: 2.12 with two decimals is 212, and 300 without
    // decimals is 300.
    std::int64_t units;
  };
  const Case cases[] = {
      {&kLeds, u"300", true, 300},        {&kLeds, u"\u0663\u0660\u0660", true, 300},
      {&kLeds, u"007", true, 7},          {&kLeds, u"", false, 0},
      {&kLeds, u"1.5", false, 0},         {&kLeds, u"20000", true, 20000},  // the range is applied elsewhere
      {&kSensor, u"2.12", true, 212},     {&kSensor, u"2,12", true, 212},
      {&kSensor, u".5", true, 50},        {&kSensor, u"1.", true, 100},
      {&kSensor, u".", false, 0},         {&kSensor, u"1.255", false, 0},
      {&kSensor, u"2\u066B5", true, 250},  // the user's own separator
      {&kSigned, u"-5", true, -5},        {&kLeds, u"1234567890123", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // The user's separator here is the Arabic one, yet the rows with a point and with a comma must
    // parse too.
    const auto parsed = ParseFieldText(*c.form, c.text, u"\u066B");
    // Stops at a mismatch, because the next step dereferences the result.
    ASSERT_EQ(parsed.has_value(), c.complete);
    if (c.complete) {
      EXPECT_EQ(*parsed, c.units);
    }
    // A text that is no number reads as the lower bound.
    EXPECT_EQ(FieldValue(*c.form, c.text, u"\u066B"), c.complete ? c.units : c.form->min);
  }
}

TEST(FieldText, FormatClampStepAndDisplay) {
  EXPECT_EQ(FormatFieldText(kLeds, 300, u"."), u"300");
  EXPECT_EQ(FormatFieldText(kSensor, 7, u","), u"0,07");
  EXPECT_EQ(FormatFieldText(kSensor, 212, u"\u066B"), u"2\u066B12");
  EXPECT_EQ(FormatFieldText(kSigned, -5, u"."), u"-5");
  EXPECT_EQ(ClampToField(kLeds, 0), 1);
  EXPECT_EQ(ClampToField(kLeds, 20000), 10000);
  // Steps are limited to the range: 245 + 10 = 255 becomes 250.
  EXPECT_EQ(SteppedFieldValue(kSensor, 245, 1), 250);
  EXPECT_EQ(SteppedFieldValue(kSensor, 10, -1), 0);
  EXPECT_EQ(SteppedFieldValue(kSensor, 10, 3), 40);
  EXPECT_EQ(DisplayFieldText(kSensor, u"1.", u","), u"1,00");
  EXPECT_EQ(DisplayFieldText(kLeds, u"", u"."), u"1");
  EXPECT_EQ(DisplayFieldText(kLeds, u"\uFF13\uFF10\uFF10", u"."), u"300");
  // Display parses, limits and formats: 9 is 900 hundredths, above 250, so 2.50 is shown. An empty
  // text takes the lower bound, 1 for the LED count.
  EXPECT_EQ(DisplayFieldText(kSensor, u"9", u"."), u"2.50");
}

TEST(FieldText, SeparatorIsShownInTheUsersForm) {
  std::u16string text = u"1.25";
  int caret = 4;
  // The check edits the text and caret it is given. One character replaces another here, so the
  // caret stays at 4.
  EXPECT_EQ(CheckFieldText(kSensor, text, caret, u"\u066B"), FieldTextState::kComplete);
  EXPECT_EQ(text, u"1\u066B25");
  EXPECT_EQ(caret, 4);
  text = u"-1";
  EXPECT_EQ(CheckFieldText(kLeds, text, caret, u"."), FieldTextState::kRefused);
  EXPECT_EQ(CheckFieldText(kSigned, text, caret, u"."), FieldTextState::kComplete);
  text = u"-";
  // A lone minus is no number yet but can become one, so it is incomplete rather than refused.
  EXPECT_EQ(CheckFieldText(kSigned, text, caret, u"."), FieldTextState::kIncomplete);
}

// A keystroke replaces the selection; a refused one changes nothing, so the
// selection stays for the next.
TEST(FieldText, KeystrokesOverASelection) {
  struct Case {
    const FieldForm* form;
    std::u16string text;
    // The selection runs from the first position up to, not including, the second; equal positions
    // mean a bare caret.
    int from, to;
    std::u16string typed;
    bool accepted;
    std::u16string shown;
    int caret;
  };
  // An accepted edit is limited at once: 3005 with a 0 appended is 30050, shown as 10000.
  // Replacing the point of 1.25 with 7 gives 1725, shown as 2.50. A third decimal is refused, and
  // so is an empty edit when the text already there is not valid.
  const Case cases[] = {
      {&kLeds, u"300", 0, 3, u"x", false, u"300", 3},  {&kLeds, u"300", 0, 3, u"1", true, u"1", 1},
      {&kLeds, u"300", 3, 3, u"5", true, u"3005", 4},  {&kLeds, u"3005", 4, 4, u"0", true, u"10000", 5},
      {&kLeds, u"300", 1, 3, u" ", false, u"300", 3},  {&kLeds, u"300", 0, 3, u"0", true, u"1", 1},
      {&kSensor, u"1.25", 1, 2, u",", true, u"1.25", 2}, {&kSensor, u"1.25", 4, 4, u"5", false, u"1.25", 4},
      {&kSensor, u"1.25", 1, 2, u"7", true, u"2.50", 4},  {&kLeds, u"12", 0, 0, u"", true, u"12", 0},
      {&kLeds, u"\u00B2", 0, 0, u"", false, u"\u00B2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " " + std::string(c.typed.begin(), c.typed.end()));
    const FieldEdit edit = TypeIntoField(*c.form, c.text, c.from, c.to, c.typed, u".");
    EXPECT_EQ(edit.accepted, c.accepted);
    EXPECT_EQ(edit.text, c.shown);
    // After a refusal the caret is expected at the selection's end.
    EXPECT_EQ(edit.caret, c.caret);
  }
}

}  // namespace
}  // namespace brindex
