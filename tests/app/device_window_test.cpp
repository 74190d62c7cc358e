// The window over a scripted HID bus: binding and losing a controller, the
// bytes the two commands send, and an answer filling the window.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "colour_swatch.h"
#include "slider.h"
#include "status_lamp.h"
#include "support/window_settings.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

using Report = Bytes;

// The tests read binding off the status lamp, so they check what the user sees.
bool Bound(const WindowUnderTest& w) { return w->Device_status_LED->Status(); }

// An empty string means that the window shows the expected values; otherwise a failed comparison
// prints what differs.
QString Differences(const WindowUnderTest& w, const SettingsValues& expected) {
  return QString::fromStdString(ShownDifferences(*w.window, expected));
}

}  // namespace

// The window reacts to the bus through the event loop, so each test lets events run after a change
// and before checking its effect. Reports sent are 65 bytes with a leading zero byte and then the
// command; answers are 64 bytes and start at the command, so a field sits one place later in a
// sent report than in an answer.
class DeviceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ControllerArrivesAndLeaves_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("photo_sensor");
    // One product name is the beginning of the other, so matching on the shorter alone could not
    // tell the two rows apart.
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
    QCOMPARE(w->Device_status_LED->CurrentColour(), QColor(0, 255, 0));
    QCOMPARE(w->PhotoLevel->isEnabled(), photo_sensor);
    QCOMPARE(w->PhotoLabel->isEnabled(), photo_sensor);

    // Losing an unrelated device must leave the controller bound.
    w.bus->Unplug("/kbd");
    w.NoticeAndSettle();
    QVERIFY(Bound(w));

    w.bus->Unplug("/ctl");
    w.NoticeAndSettle();
    QVERIFY(!Bound(w));
    QVERIFY(w->ActiveDevice() == nullptr);
    QCOMPARE(w->Device_status_LED->CurrentColour(), QColor(255, 0, 0));
    // In the row with a sensor these were enabled, so losing the controller has to disable them
    // again.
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
    // Waits on the tooltip, since the lamp is off both before and after a failed opening and would
    // not show that the attempt was made.
    QVERIFY(RunEventsUntil([&] { return !w->Device_status_LED->toolTip().isEmpty(); }));
    QVERIFY(!Bound(w));
    QVERIFY(w->Device_status_LED->toolTip().contains(QStringLiteral("Permission denied")));
    // Access granted and the controller plugged again: bound, nothing to explain.
    w.bus->SetOpenError("/ctl", {});
    // Both changes come before the single notice, so the window has to cope with a controller that
    // left and returned in between.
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
    // Comparing the whole list also shows that binding itself wrote nothing.
    QCOMPARE(w.bus->Writes("/ctl"), std::vector<Report>{ReadRequest()});
  }

  void WriteSendsTheStartValuesThenTheEdits() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    w->LEDs_all->setFocus();
    // Selecting the old text makes the typed digits replace it instead of joining it.
    w->LEDs_all->selectAll();
    QTest::keyClicks(w->LEDs_all, QStringLiteral("1201"));
    QTest::keyClick(w->Idle_LEDs, Qt::Key_Down);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    // Numbers go low byte first: 1201 is 0x04B1, sent as B1 04. The Down key takes the standby
    // count from 3 to 2. The ON ticks in bytes 12 and 13 move as well, from 500 (F4 01) to 473 (D9
    // 01), although only the two counts were edited.
    const std::vector<Report> expected{
        Padded({0x00, 0x77, 0x01, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0x30, 0x30, 0x00, 0xF4, 0x01, 0x77, 0x01, 0x02,
                0x0A, 0x00, 0x64, 0x00},
               65),
        Padded({0x00, 0x77, 0xB1, 0x04, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x30, 0x30, 0x00, 0xD9, 0x01, 0x77, 0x01, 0x02,
                0x0A, 0x00, 0x64, 0x00},
               65)};
    QCOMPARE(w.bus->Writes("/ctl"), expected);
  }

  // Against a controller that keeps what it is sent: what Write sent comes
  // back with Read, over edits made in between.
  void WrittenSettingsComeBackWithRead() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", {}}});
    // Shared with the bus so that the test can look at what the controller has stored.
    auto stairs = std::make_shared<StoringController>();
    w.bus->AnswerLikeController("/ctl", stairs);
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    // This first read puts the example values in the window; the stored bytes expected below are
    // those values with two edits.
    QTest::mouseClick(w->Read_btn, Qt::LeftButton);
    QVERIFY(RunEventsUntil([&] { return w.bus->InputsHandledOn("/ctl"); }));
    QCOMPARE(Differences(w, kExampleValues), QString());

    w->Idle_LEDs->SetValue(70);
    w->PhotoLevel->setValue(5);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    // Built from the example bytes with only the edited fields changed, so a write that disturbs
    // any other field fails.
    Bytes stored = WithStandbyCount(kExampleSettings, 70);
    stored[17] = 5;  // the sensitivity, 16 bits
    stored[18] = 0;
    QCOMPARE(stairs->settings, stored);
    // Moves both fields away from what was stored; otherwise the second read could do nothing and
    // still pass.
    w->Idle_LEDs->SetValue(4);
    w->PhotoLevel->setValue(6);
    QTest::mouseClick(w->Read_btn, Qt::LeftButton);
    // The first answer was already handled, so the count of 2 is what makes this wait for the
    // second.
    QVERIFY(RunEventsUntil([&] { return w.bus->TakenInputs("/ctl") == 2 && w.bus->InputsHandledOn("/ctl"); }));
    SettingsValues expected = kExampleValues;
    expected.Idle_LEDs = 70;
    expected.PhotoLevel = 5;
    QCOMPARE(Differences(w, expected), QString());
    // Read, Write, Read: one report for each click.
    QCOMPARE(w.bus->Writes("/ctl").size(), std::size_t{3});
  }

  void NothingIsSentWhileUnbound() {
    WindowUnderTest w({{"/kbd", u"Keyboard", {}}});
    QTest::mouseClick(w->Read_btn, Qt::LeftButton);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QVERIFY(w.bus->Writes("/kbd").empty());
    // Write still puts its command into the buffer while unbound; only the sending is held back.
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
    // With 1201 LEDs, 473 ticks show as 20. Delay and sensor times take 25 ticks a second: 250 /
    // 25 is 10 and 53 / 25 is 2.12.
    QCOMPARE(w->ON_time->text(), QStringLiteral("20"));
    QCOMPARE(w->Delay_time->text(), QStringLiteral("10"));
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("2.12"));
    QCOMPARE(w->Photo_time->text(), QStringLiteral("600"));
    QVERIFY(!w->PhotoLevel->isEnabled());
    // The sensor time is given in hundredths, 212 for 2.12. The sensitivity of 999 is filled in
    // even though its control is disabled.
    QCOMPARE(Differences(w, {1201, 16, 20, 10, 212, 600, 999, 0x004080, 0}), QString());
    // The swatch shows the colour with its strongest component raised to 255: 128 becomes 255, and
    // 64 * 255 / 128 is 127.5, cut to 127.
    QCOMPARE(w->MainColor->Fill(), QColor(255, 127, 0));

    // Written back as read: the sensor byte, the sensitivity and the colour.
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    const Report written = w.bus->Writes("/ctl").back();
    QCOMPARE(written[16], 53);
    QCOMPARE(written[19], 0xE7);
    QCOMPARE(written[20], 0x03);
    // Green goes before red in the report, while the colour value 0x004080 has red lowest.
    QCOMPARE(written[6], 0x40);
    QCOMPARE(written[7], 0x80);
  }

  void ShortAnswerChangesNothing() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    // The command and count are valid, so the length of 31 instead of 64 is the only reason to
    // ignore it.
    w.bus->QueueInput("/ctl", Padded({0x72, 0xB1, 0x04}, 31));
    QVERIFY(RunEventsUntil([&] { return w.bus->InputsHandledOn("/ctl"); }));
    // Shows that the report was taken and dropped, not left waiting in the queue.
    QCOMPARE(w.bus->TakenInputs("/ctl"), 1);
    QCOMPARE(w->LEDs_all->text(), QStringLiteral("1"));
  }

  void ClosingSendsNothing() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", {}}});
    QVERIFY(RunEventsUntil([&] { return Bound(w); }));
    w->close();
    // Destroying the window must release the device handle; the bus outlives it, so its records
    // can still be checked.
    w.window.reset();
    QVERIFY(w.bus->Writes("/ctl").empty());
    QCOMPARE(w.bus->OpenHandles("/ctl"), 0);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::DeviceWindowTest)
#include "device_window_test.moc"
