// Each setting of the settings table, at both ends of its range and one step
// beyond: what the window's field takes, what the decode of an answer
// yields, and what brindexctl's document accepts.

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/setting_table.h"
#include "protocol/settings_conversion.h"
#include "setting_fields.h"
#include "settings_document.h"
#include "slider.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

const Setting& SettingAt(int index) { return *kSettings.at(static_cast<std::size_t>(index)); }

const ctl::SettingField& FieldOf(const Setting& setting) {
  const auto fields = ctl::SettingFields();
  return *std::find_if(fields.begin(), fields.end(), [&](const ctl::SettingField& f) { return &f.setting == &setting; });
}

// The window's widgets of one kind that say they show `setting`.
template <typename Widget>
std::vector<Widget*> Showing(const TMainWindow& window, const Setting& setting) {
  std::vector<Widget*> found;
  for (Widget* widget : window.findChildren<Widget*>()) {
    if (&widget->ShownSetting() == &setting) found.push_back(widget);
  }
  return found;
}

// An answer's data bytes with `fill` in the setting's place and zero elsewhere.
ReportBytes AnswerWith(const Setting* setting, std::uint8_t fill) {
  ReportBytes report{};
  if (setting != nullptr) {
    std::fill_n(report.begin() + static_cast<std::ptrdiff_t>(setting->report_position), setting->report_width, fill);
  }
  return report;
}

SettingsValues Decoded(const ReportBytes& report) { return DecodeSettingsReport(report.data() + 1, kReportLength - 1); }

// The document of the default settings with `value` for this setting.
ctl::ParsedDocument DocumentWith(const Setting& setting, std::int64_t value) {
  SettingsValues values;
  setting.set(values, value);
  return ctl::ParseSettingsDocument(ctl::SettingsDocument(values));
}

}  // namespace

class SettingTableTest : public QObject {
  Q_OBJECT

 private slots:
  void EachSetting_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      QTest::newRow(std::string(FieldOf(*kSettings[i]).key).c_str()) << static_cast<int>(i);
    }
  }

  void EachSetting() {
    QFETCH(int, index);
    const Setting& setting = SettingAt(index);
    CheckWindowField(setting);
    CheckDecode(setting);
    CheckDocument(setting);
  }

 private:
  // One field or slider shows each setting but the colours, and keeps to the
  // range whichever way a value comes: set, typed or stepped.
  static void CheckWindowField(const Setting& setting) {
    WindowUnderTest w;
    const std::vector<SpinField*> fields = Showing<SpinField>(*w.window, setting);
    const std::vector<Slider*> sliders = Showing<Slider>(*w.window, setting);
    if (setting.unit == SettingUnit::kColour) {  // a swatch takes any colour
      QVERIFY(fields.empty() && sliders.empty());
      return;
    }
    QCOMPARE(fields.size() + sliders.size(), std::size_t{1});
    if (!fields.empty()) {
      SpinField* field = fields.front();
      const double scale = setting.unit == SettingUnit::kHundredths ? 100.0 : 1.0;
      QCOMPARE(field->Units(), InitialValue(setting));
      field->SetNumber((setting.max + setting.step) / scale);
      QCOMPARE(field->Units(), std::int64_t{setting.max});
      field->stepBy(1);
      QCOMPARE(field->Units(), std::int64_t{setting.max});
      field->SetNumber((setting.min - setting.step) / scale);
      QCOMPARE(field->Units(), std::int64_t{setting.min});
      field->stepBy(-1);
      QCOMPARE(field->Units(), std::int64_t{setting.min});
      field->stepBy(1);
      QCOMPARE(field->Units(), std::int64_t{setting.min + setting.step});
      // Typed: the upper end is taken, one step more is not.
      QLineEdit* edit = field->findChild<QLineEdit*>();
      const std::string top = ctl::FormatFieldValue(FieldOf(setting), setting.max);
      const std::string beyond = ctl::FormatFieldValue(FieldOf(setting), setting.max + setting.step);
      for (const std::string& text : {top, beyond}) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
        QCOMPARE(field->Units(), std::int64_t{setting.max});
      }
      return;
    }
    Slider& slider = *sliders.front();
    QCOMPARE(std::int64_t{slider.value()}, InitialValue(setting));
    slider.setValue(setting.max + setting.step);
    QCOMPARE(slider.value(), setting.max);
    slider.setValue(setting.min - setting.step);
    QCOMPARE(slider.value(), setting.min);
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(slider.value(), setting.min + setting.step);
  }

  // Zero bytes in its place give the lowest value, all ones the highest, and
  // no other setting moves.
  static void CheckDecode(const Setting& setting) {
    const SettingsValues zero = Decoded(AnswerWith(nullptr, 0));
    QCOMPARE(setting.get(zero), std::int64_t{setting.min});
    SettingsValues expected = zero;
    setting.set(expected, setting.max);
    QCOMPARE(Decoded(AnswerWith(&setting, 0xFF)), expected);
  }

  // The document takes both ends and refuses one step beyond each.
  static void CheckDocument(const Setting& setting) {
    const ctl::SettingField& field = FieldOf(setting);
    for (const std::int64_t end : {std::int64_t{setting.min}, std::int64_t{setting.max}}) {
      const ctl::ParsedDocument document = DocumentWith(setting, end);
      QVERIFY2(document.values.has_value(), document.errors.empty() ? "" : document.errors.front().c_str());
      QCOMPARE(setting.get(*document.values), end);
    }
    if (setting.unit == SettingUnit::kColour) {
      // Beyond 24 bits there is no #RRGGBB.
      QByteArray text = ctl::SettingsDocument(SettingsValues{});
      const QByteArray key = "\"" + QByteArray(field.key.data(), static_cast<qsizetype>(field.key.size())) + "\": \"#";
      text.insert(text.indexOf(key) + key.size(), "1");
      QVERIFY(!ctl::ParseSettingsDocument(text).values);
      return;
    }
    for (const std::int64_t beyond : {std::int64_t{setting.min} - setting.step, std::int64_t{setting.max} + setting.step}) {
      const ctl::ParsedDocument document = DocumentWith(setting, beyond);
      QVERIFY(!document.values);
      QCOMPARE(document.errors.size(), std::size_t{1});
      const std::string& error = document.errors.front();
      QVERIFY2(error.starts_with(std::string(field.key) + ": ") && error.ends_with(
                   " is out of range " + ctl::FormatFieldValue(field, setting.min) + " to " +
                   ctl::FormatFieldValue(field, setting.max)),
               error.c_str());
    }
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::SettingTableTest)
#include "setting_table_test.moc"
