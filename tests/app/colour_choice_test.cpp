// Choosing the main and the standby colour through the window's swatches,
// with a picker that the test answers, and with the program's own dialog
// while a controller's answer comes in.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "colour_cell.h"
#include "colour_picker_dialog.h"
#include "colour_swatch.h"
#include "status_lamp.h"
#include "support/controller_reports.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// Runs `act` on the colour dialog once it runs modally, unless `owner` has
// gone by then.
void WhenDialogOpens(QObject& owner, std::function<void(ColourPickerDialog&)> act) {
  QTimer::singleShot(0, &owner, [&owner, act = std::move(act)]() mutable {
    auto* dialog = qobject_cast<ColourPickerDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return WhenDialogOpens(owner, std::move(act));
    act(*dialog);
  });
}

CustomColours Slots(std::initializer_list<std::pair<std::size_t, ColourValue>> set) {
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

  // A confirmed choice is stored, shown at full brightness and written
  // (green, red, blue), and the next opening starts from it; a cancelled
  // one changes nothing. Black has no full-bright form and stays black.
  void ChoiceIsStoredShownAndWritten_data() {
    QTest::addColumn<bool>("main");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<uint>("picked");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("other_fill");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("confirmed (10, 5, 5)") << false << true << 0x05050Au << 0x05050Au << QColor(255, 127, 127)
                                          << QColor(255, 255, 255) << QByteArray("\x05\x0A\x05", 3);
    QTest::newRow("cancelled") << false << false << 0u << 0x003030u << QColor(240, 128, 0) << QColor(255, 255, 255)
                               << QByteArray("\x30\x30\x00", 3);
    QTest::newRow("black") << true << true << 0u << 0u << QColor(0, 0, 0) << QColor(240, 128, 0)
                           << QByteArray("\x00\x00\x00", 3);
  }
  void ChoiceIsStoredShownAndWritten() {
    QFETCH(bool, main);
    QFETCH(bool, confirmed);
    QFETCH(uint, picked);
    QFETCH(uint, value);
    QFETCH(QColor, fill);
    QFETCH(QColor, other_fill);
    QFETCH(QByteArray, written);
    WindowUnderTest w;
    ColourSwatch* swatch = main ? w->MainColor : w->IdleColor;
    ColourSwatch* other = main ? w->IdleColor : w->MainColor;
    if (confirmed) {
      w.picker->answers.push_back(PickedColour{picked, {}});
    } else {
      w.picker->answers.push_back(std::nullopt);
    }
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(main ? w->MainColorValue() : w->IdleColorValue(), ColourValue{value});
    QCOMPARE(swatch->Fill(), fill);
    QCOMPARE(other->Fill(), other_fill);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    const std::size_t at = main ? 6 : 9;
    const QByteArray sent(reinterpret_cast<const char*>(w->ReportBuffer().data() + at), 3);
    QCOMPARE(sent, written);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(w.picker->openings.back().preset, ColourValue{value});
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
    TMainWindow* opened_from = nullptr;
    const AskForColour decoding = [&opened_from](QWidget*, ColourValue, const CustomColours& custom) {
      SettingsValues decoded;
      decoded.MainColorValue = 0x00FF00;
      decoded.IdleColorValue = 0x0000FF;
      opened_from->SettingsReceived(decoded);
      return std::optional<PickedColour>(PickedColour{0xFF0000, custom});
    };
    auto bus = std::make_shared<FakeHidBus>();
    TMainWindow window(bus->MakeBackend(), decoding);
    opened_from = &window;
    window.show();
    QTest::mouseClick(window.MainColor, Qt::LeftButton);
    QCOMPARE(window.MainColorValue(), 0xFF0000u);
    QCOMPARE(window.MainColor->Fill(), QColor(0, 0, 255));
    QCOMPARE(window.IdleColorValue(), 0x0000FFu);
  }

  // The program's own dialog runs a modal loop of its own: an answer that
  // the reading thread hands over meanwhile is decoded into the window at
  // once, and Cancel keeps the decoded colour, not the one the dialog
  // opened on.
  void AnswerDuringTheRealDialogIsKeptOnCancel() {
    auto bus = std::make_shared<FakeHidBus>();
    bus->Plug("/ctl", u"Tamvero 3");
    TMainWindow window(bus->MakeBackend());
    window.show();
    QVERIFY(RunEventsUntil([&] { return window.Device_status_LED->Status(); }));
    QCOMPARE(window.MainColorValue(), 0xFFFFFFu);

    struct WhileOpen {
      bool opened = false;
      bool decoded = false;
      QString sensor;
      ColourValue main_value = 0;
      QColor main_fill;
      QColor idle_fill;
    } seen;
    WhenDialogOpens(window, [&](ColourPickerDialog& dialog) {
      seen.opened = true;
      // Data bytes: command, LEDs 1201, standby 16, main (128, 64, 0) and
      // standby (0, 0, 32) as green, red, blue, ON 473 ticks, delay 250
      // ticks, sensor 53 ticks, photo 600 s, sensitivity 999.
      bus->QueueInput("/ctl", Padded({0x72, 0xB1, 0x04, 0x10, 0x00, 0x40, 0x80, 0x00, 0x00, 0x00, 0x20, 0xD9, 0x01,
                                      0xFA, 0x00, 53, 0x58, 0x02, 0xE7, 0x03},
                                     64));
      seen.decoded = RunEventsUntil([&] { return window.LEDs_all->text() == QStringLiteral("1201"); });
      seen.sensor = window.Sensor_time->text();
      seen.main_value = window.MainColorValue();
      seen.main_fill = window.MainColor->Fill();
      seen.idle_fill = window.IdleColor->Fill();
      // The user picks another colour in the dialog, then cancels.
      QTest::mouseClick(dialog.BasicCells().at(8), Qt::LeftButton);
      QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(window.MainColor, Qt::LeftButton);

    QVERIFY(seen.opened);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(seen.decoded);
    QCOMPARE(seen.sensor, QStringLiteral("2.12"));
    QCOMPARE(seen.main_value, 0x004080u);
    QCOMPARE(seen.main_fill, QColor(255, 127, 0));
    QCOMPARE(seen.idle_fill, QColor(0, 0, 255));

    QCOMPARE(window.MainColorValue(), 0x004080u);
    QCOMPARE(window.MainColor->Fill(), QColor(255, 127, 0));
    QCOMPARE(window.IdleColorValue(), 0x200000u);
    QTest::mouseClick(window.Write_btn, Qt::LeftButton);
    const std::vector<std::uint8_t> written = bus->Writes("/ctl").back();
    QCOMPARE(written[6], 0x40);  // green, red, blue
    QCOMPARE(written[7], 0x80);
    QCOMPARE(written[8], 0x00);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::ColourChoiceTest)
#include "colour_choice_test.moc"
