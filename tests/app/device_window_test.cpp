// The window over a scripted HID bus: binding and losing a controller, the
// bytes the two commands send, and an answer filling the window.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "colour_swatch.h"
#include "slider.h"
#include "status_lamp.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

using Report = std::vector<std::uint8_t>;

Report Padded(std::initializer_list<std::uint8_t> leading, std::size_t size) {
  Report report(leading);
  report.resize(size, 0);
  return report;
}

bool Bound(const WindowUnderTest& w) { return w->Device_status_LED->Status(); }

}  // namespace

class DeviceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ControllerArrivesAndLeaves_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("photo_sensor");
    QTest::newRow("with photo sensor") << "Tamvero 3.1" << true;
    QTest::newRow("without photo sensor") << "Tamvero 3" << false;
  }
  void ControllerArrivesAndLeaves() {
    QFETCH(QString, product);
    QFETCH(bool, photo_sensor);
    WindowUnderTest w({{"/kbd", u"Keyboard", {}}});
    QVERIFY(!Bound(w));
    w.bus->Plug("/ctl", product.toStdU16String());
    w.NoticeAndSettle();
    QVERIFY(Bound(w));
    QVERIFY(w->ActiveDevice() != nullptr);
    QCOMPARE(w->Device_status_LED->CurrentColor(), QColor(0, 255, 0));
    QCOMPARE(w->PhotoLevel->isEnabled(), photo_sensor);
    QCOMPARE(w->PhotoLabel->isEnabled(), photo_sensor);

    w.bus->Unplug("/kbd");
    w.NoticeAndSettle();
    QVERIFY(Bound(w));

    w.bus->Unplug("/ctl");
    w.NoticeAndSettle();
    QVERIFY(!Bound(w));
    QVERIFY(w->ActiveDevice() == nullptr);
    QCOMPARE(w->Device_status_LED->CurrentColor(), QColor(255, 0, 0));
    QVERIFY(!w->PhotoLevel->isEnabled());
    QVERIFY(!w->PhotoLabel->isEnabled());
  }

  void ControllerPresentAtStartIsBound() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    QVERIFY(w->PhotoLevel->isEnabled());
    QVERIFY(w->Device_status_LED->toolTip().isEmpty());
  }

  void ControllerThatCannotBeOpenedSaysWhy() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", "Permission denied"}});
    QVERIFY(RunEventsUntil([&] { return !w->Device_status_LED->toolTip().isEmpty(); }));
    QVERIFY(!Bound(w));
    QVERIFY(w->Device_status_LED->toolTip().contains(QStringLiteral("Permission denied")));
    // Access granted and the controller plugged again: bound, nothing to explain.
    w.bus->SetOpenError("/ctl", "");
    w.bus->Unplug("/ctl");
    w.bus->Plug("/ctl", u"Tamvero 3.1");
    w.NoticeAndSettle();
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    QVERIFY(w->Device_status_LED->toolTip().isEmpty());
  }

  void ReadSendsTheReadRequest() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    QTest::mouseClick(w->Read_btn, Qt::LeftButton);
    QCOMPARE(w.bus->Writes("/ctl"), std::vector<Report>{Padded({0x00, 0x72}, 65)});
  }

  void WriteSendsTheStartValuesThenTheEdits() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    w->LEDs_all->setFocus();
    w->LEDs_all->selectAll();
    QTest::keyClicks(w->LEDs_all, QStringLiteral("1201"));
    QTest::keyClick(w->Idle_LEDs, Qt::Key_Down);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    const std::vector<Report> expected{
        Padded({0x00, 0x77, 0x01, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0x30, 0x30, 0x00, 0xF4, 0x01, 0x77, 0x01, 0x02,
                0x0A, 0x00, 0x64, 0x00},
               65),
        Padded({0x00, 0x77, 0xB1, 0x04, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x30, 0x30, 0x00, 0xD9, 0x01, 0x77, 0x01, 0x02,
                0x0A, 0x00, 0x64, 0x00},
               65)};
    QCOMPARE(w.bus->Writes("/ctl"), expected);
  }

  void NothingIsSentWhileUnbound() {
    WindowUnderTest w({{"/kbd", u"Keyboard", {}}});
    QTest::mouseClick(w->Read_btn, Qt::LeftButton);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QVERIFY(w.bus->Writes("/kbd").empty());
    QCOMPARE(w->ReportBuffer()[1], 0x77);
  }

  void AnswerFillsFieldsColoursAndSwatches() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    // Data bytes: command, LEDs 1201, standby 16, main (128, 64, 0) as
    // green, red, blue, standby black, ON 473 ticks, delay 250 ticks,
    // sensor 53 ticks, photo 600 s, sensitivity 999.
    w.bus->QueueInput("/ctl", Padded({0x72, 0xB1, 0x04, 0x10, 0x00, 0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0xD9, 0x01,
                                      0xFA, 0x00, 53, 0x58, 0x02, 0xE7, 0x03},
                                     64));
    QVERIFY(RunEventsUntil([&] { return w->LEDs_all->text() == QStringLiteral("1201"); }));
    QCOMPARE(w->Idle_LEDs->text(), QStringLiteral("16"));
    QCOMPARE(w->ON_time->text(), QStringLiteral("20"));
    QCOMPARE(w->Delay_time->text(), QStringLiteral("10"));
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("2.12"));
    QCOMPARE(w->Photo_time->text(), QStringLiteral("600"));
    QCOMPARE(w->PhotoLevel->value(), 999);
    QVERIFY(!w->PhotoLevel->isEnabled());
    QCOMPARE(w->MainColorValue(), 0x004080u);
    QCOMPARE(w->MainColor->Fill(), QColor(255, 127, 0));
    QCOMPARE(w->IdleColorValue(), 0u);
    QCOMPARE(w->IdleColor->Fill(), QColor(0, 0, 0));

    // Written back as read: the sensor byte, the sensitivity and the colour.
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    const Report written = w.bus->Writes("/ctl").back();
    QCOMPARE(written[16], 53);
    QCOMPARE(written[19], 0xE7);
    QCOMPARE(written[20], 0x03);
    QCOMPARE(written[6], 0x40);
    QCOMPARE(written[7], 0x80);
  }

  void ShortAnswerChangesNothing() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    w.bus->QueueInput("/ctl", Padded({0x72, 0xB1, 0x04}, 31));
    QVERIFY(RunEventsUntil([&] { return w.bus->InputsHandledOn("/ctl"); }));
    QCOMPARE(w.bus->TakenInputs("/ctl"), 1);
    QCOMPARE(w->LEDs_all->text(), QStringLiteral("1"));
  }

  void ClosingSendsNothing() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    w->close();
    w.window.reset();
    QVERIFY(w.bus->Writes("/ctl").empty());
    QCOMPARE(w.bus->OpenHandles("/ctl"), 0);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::DeviceWindowTest)
#include "device_window_test.moc"
