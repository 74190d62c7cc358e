// Choosing the main and the standby colour through the window's swatches,
// with a picker that the test answers.

#include <QPushButton>
#include <QTest>

#include "colour_swatch.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

CustomColours Slots(std::initializer_list<std::pair<std::size_t, ColorValue>> set) {
  CustomColours custom{};
  for (const auto& [index, colour] : set) custom.at(index) = colour;
  return custom;
}

}  // namespace

class ColourChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  // The picker opens on the value, not on the swatch's designed fill.
  void PickerStartsFromTheValue() {
    WindowUnderTest w;
    QTest::mouseClick(w->IdleColor, Qt::LeftButton);
    QTest::mouseClick(w->MainColor, Qt::LeftButton);
    QCOMPARE(w.picker->openings.size(), 2u);
    QCOMPARE(w.picker->openings[0].preset, 0x003030u);
    QCOMPARE(w.picker->openings[1].preset, 0xFFFFFFu);
    QCOMPARE(w.picker->openings[0].custom_colours, CustomColours{});
  }

  void AnyButtonAndModifierOpensThePicker() {
    WindowUnderTest w;
    QTest::mouseClick(w->MainColor, Qt::RightButton);
    QTest::mouseClick(w->MainColor, Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(w->IdleColor, Qt::LeftButton, Qt::AltModifier, QPoint(1, 1));
    QCOMPARE(w.picker->openings.size(), 3u);
  }

  void ConfirmStoresTheValueAndShowsItFullBright() {
    WindowUnderTest w;
    w.picker->answers.push_back(PickedColour{0x05050A, {}});  // (10, 5, 5)
    QTest::mouseClick(w->IdleColor, Qt::LeftButton);
    QCOMPARE(w->IdleColorValue(), 0x05050Au);
    QCOMPARE(w->IdleColor->Fill(), QColor(255, 127, 127));
    QCOMPARE(w->MainColor->Fill(), QColor(255, 255, 255));
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QCOMPARE(w->ReportBuffer()[9], 0x05);  // green, red, blue
    QCOMPARE(w->ReportBuffer()[10], 0x0A);
    QCOMPARE(w->ReportBuffer()[11], 0x05);
    // The next opening starts from the stored value.
    QTest::mouseClick(w->IdleColor, Qt::LeftButton);
    QCOMPARE(w.picker->openings.back().preset, 0x05050Au);
  }

  void CancelChangesNothing() {
    WindowUnderTest w;
    w.picker->answers.push_back(std::nullopt);
    QTest::mouseClick(w->IdleColor, Qt::LeftButton);
    QCOMPARE(w->IdleColorValue(), 0x003030u);
    QCOMPARE(w->IdleColor->Fill(), QColor(240, 128, 0));
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QCOMPARE(w->ReportBuffer()[9], 0x30);
    QCOMPARE(w->ReportBuffer()[10], 0x30);
    QCOMPARE(w->ReportBuffer()[11], 0x00);
  }

  void BlackIsStoredAndShownBlack() {
    WindowUnderTest w;
    w.picker->answers.push_back(PickedColour{0x000000, {}});
    QTest::mouseClick(w->MainColor, Qt::LeftButton);
    QCOMPARE(w->MainColorValue(), 0u);
    QCOMPARE(w->MainColor->Fill(), QColor(0, 0, 0));
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QCOMPARE(w->ReportBuffer()[6], 0);
    QCOMPARE(w->ReportBuffer()[7], 0);
    QCOMPARE(w->ReportBuffer()[8], 0);
  }

  // Custom colours are shared by both swatches for the run, and taken
  // back from the picker only when the user confirms.
  void CustomColoursAreKeptOnConfirmAndDroppedOnCancel() {
    WindowUnderTest w;
    const CustomColours after_main = Slots({{0, 0x0000FF}});
    w.picker->answers.push_back(PickedColour{0x0000FF, after_main});
    QTest::mouseClick(w->MainColor, Qt::LeftButton);
    w.picker->answers.push_back(std::nullopt);
    QTest::mouseClick(w->IdleColor, Qt::LeftButton);
    QCOMPARE(w.picker->openings[1].custom_colours, after_main);
    QCOMPARE(w->ColorDialog.CustomColors(), after_main);
    const CustomColours after_idle = Slots({{0, 0x0000FF}, {1, 0x00FF00}});
    w.picker->answers.push_back(PickedColour{0x00FF00, after_idle});
    QTest::mouseClick(w->IdleColor, Qt::LeftButton);
    QCOMPARE(w.picker->openings[2].custom_colours, after_main);
    QTest::mouseClick(w->MainColor, Qt::LeftButton);
    QCOMPARE(w.picker->openings[3].custom_colours, after_idle);
  }

  // A confirmed choice overrides what a report stored while the picker was open.
  void ConfirmOverridesAValueDecodedMeanwhile() {
    struct DecodingPicker : ColourPicker {
      TMainWindow* window = nullptr;
      std::optional<PickedColour> Pick(QWidget*, ColorValue, const CustomColours& custom) override {
        SettingsValues decoded;
        decoded.MainColorValue = 0x00FF00;
        decoded.IdleColorValue = 0x0000FF;
        window->SettingsReceived(decoded);
        return PickedColour{0xFF0000, custom};
      }
    };
    auto picker = std::make_unique<DecodingPicker>();
    DecodingPicker* raw = picker.get();
    auto bus = std::make_shared<FakeHidBus>();
    TMainWindow window(bus->MakeBackend(), std::move(picker));
    raw->window = &window;
    window.show();
    QTest::mouseClick(window.MainColor, Qt::LeftButton);
    QCOMPARE(window.MainColorValue(), 0xFF0000u);
    QCOMPARE(window.MainColor->Fill(), QColor(0, 0, 255));
    QCOMPARE(window.IdleColorValue(), 0x0000FFu);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::ColourChoiceTest)
#include "colour_choice_test.moc"
