// What assistive software gets from the window through the toolkit's
// accessibility interfaces: the spin fields' numbers and ranges, the
// swatches as buttons with their colours, the lamp's state, the window.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>

#include "colour_swatch.h"
#include "status_lamp.h"
#include "protocol/brindex_version.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  if (iface == nullptr) qFatal("no accessible interface");
  return iface;
}

QAccessibleValueInterface* ValueOf(QObject* object) { return Accessible(object)->valueInterface(); }

QString Description(QObject* object) { return Accessible(object)->text(QAccessible::Description); }

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale::c()); }

  // The number shown, not the stored hundredths; range and step alike.
  void SpinFieldsGiveTheNumberShownAndTheirRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::newRow("LEDs_all") << "LEDs_all" << 1.0 << 1.0 << 10000.0 << 1.0;
    QTest::newRow("Idle_LEDs") << "Idle_LEDs" << 3.0 << 0.0 << 65535.0 << 1.0;
    QTest::newRow("ON_time") << "ON_time" << 20.0 << 1.0 << 300.0 << 1.0;
    QTest::newRow("Delay_time") << "Delay_time" << 15.0 << 1.0 << 300.0 << 1.0;
    QTest::newRow("Sensor_time") << "Sensor_time" << 0.1 << 0.0 << 2.5 << 0.1;
    QTest::newRow("Photo_time") << "Photo_time" << 10.0 << 1.0 << 1800.0 << 1.0;
  }
  void SpinFieldsGiveTheNumberShownAndTheirRange() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    QAccessibleInterface* iface = Accessible(spin);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* number = iface->valueInterface();
    QVERIFY(number != nullptr);
    QCOMPARE(number->currentValue().toDouble(), value);
    QCOMPARE(number->minimumValue().toDouble(), minimum);
    QCOMPARE(number->maximumValue().toDouble(), maximum);
    QCOMPARE(number->minimumStepSize().toDouble(), step);
  }

  void SensorFieldGivesTheDecodedSeconds() {
    WindowUnderTest w;
    w->Sensor_time->SetHundredths(212);
    QCOMPARE(ValueOf(w->Sensor_time)->currentValue().toDouble(), 2.12);
    // A text that is no number yet reads as the lower bound, as the field itself does.
    w->Sensor_time->findChild<QLineEdit*>()->setText(QString());
    QCOMPARE(ValueOf(w->Sensor_time)->currentValue().toDouble(), 0.0);
  }

  // Set through assistive software, a value keeps to the range as typing
  // does and is rounded to what the field can show.
  void SettingAValueKeepsToTheRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("set");
    QTest::addColumn<QString>("shown");
    QTest::newRow("within") << "ON_time" << 42.0 << "42";
    QTest::newRow("above top") << "ON_time" << 301.0 << "300";
    QTest::newRow("below bottom") << "LEDs_all" << 0.0 << "1";
    QTest::newRow("negative") << "Idle_LEDs" << -5.0 << "0";
    QTest::newRow("far above") << "LEDs_all" << 1e300 << "10000";
    QTest::newRow("infinite") << "Photo_time" << std::numeric_limits<double>::infinity() << "1800";
    QTest::newRow("fraction rounded") << "Delay_time" << 7.6 << "8";
    QTest::newRow("hundredths") << "Sensor_time" << 2.12 << "2.12";
    QTest::newRow("thousandths rounded") << "Sensor_time" << 1.236 << "1.24";
    QTest::newRow("sensor above top") << "Sensor_time" << 3.0 << "2.50";
    // Halves go away from zero, as the fields round every value put into them.
    QTest::newRow("half up") << "ON_time" << 2.5 << "3";
    QTest::newRow("even half up") << "Delay_time" << 4.5 << "5";
    QTest::newRow("half thousandth up") << "Sensor_time" << 0.125 << "0.13";
    QTest::newRow("half below a whole") << "Idle_LEDs" << 0.5 << "1";
  }
  void SettingAValueKeepsToTheRange() {
    QFETCH(QString, field);
    QFETCH(double, set);
    QFETCH(QString, shown);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    ValueOf(spin)->setCurrentValue(set);
    QCOMPARE(spin->text(), shown);
  }

  void SettingNoNumberChangesNothing() {
    WindowUnderTest w;
    ValueOf(w->ON_time)->setCurrentValue(std::nan(""));
    ValueOf(w->ON_time)->setCurrentValue(QStringLiteral("много"));
    QCOMPARE(w->ON_time->Value(), 20);
  }

  // Tab order as designed: the swatches stay out of it, and are reached
  // through their press action, which opens the colour choice as a press
  // with the mouse does.
  void SwatchesArePushButtonsThatOpenTheColourChoice() {
    WindowUnderTest w;
    w.picker->answers.push_back(PickedColour{0x563412, {}});
    for (ColourSwatch* swatch : {w->MainColor, w->IdleColor}) {
      QAccessibleInterface* iface = Accessible(swatch);
      QCOMPARE(iface->role(), QAccessible::Button);
      QCOMPARE(iface->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
      QVERIFY(!iface->state().focusable);
      QCOMPARE(swatch->focusPolicy(), Qt::NoFocus);
    }
    Accessible(w->MainColor)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(RunEventsUntil([&] { return w.picker->openings.size() == 1; }));
    QCOMPARE(w.picker->openings[0].preset, 0xFFFFFFu);
    QCOMPARE(w->MainColorValue(), 0x563412u);
    // What the swatch shows: the full-brightness form of (0x12, 0x34, 0x56).
    QCOMPARE(w->MainColor->Fill(), QColor(53, 154, 254));
    QCOMPARE(Description(w->MainColor), QStringLiteral("красный 53, зелёный 154, синий 254, #359AFE"));
    // Opened once, not once more when the action's click is released.
    QVERIFY(RunEventsUntil([&] { return !w->MainColor->isDown(); }));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.picker->openings.size(), std::size_t{1});
  }

  void SwatchesDescribeTheColourTheyShow() {
    WindowUnderTest w;
    QCOMPARE(Description(w->MainColor), QStringLiteral("красный 255, зелёный 255, синий 255, #FFFFFF"));
    QCOMPARE(Description(w->IdleColor), QStringLiteral("красный 240, зелёный 128, синий 0, #F08000"));
    w->IdleColor->SetFill(QColor(1, 2, 3));
    QCOMPARE(Description(w->IdleColor), QStringLiteral("красный 1, зелёный 2, синий 3, #010203"));
  }

  // The dialog's preview only shows a colour: it is no button.
  void ColourPreviewIsNoButton() {
    ColourPreview preview(QColor(0, 128, 255));
    QAccessibleInterface* iface = Accessible(&preview);
    QVERIFY(iface->role() != QAccessible::Button);
    QVERIFY(iface->actionInterface() == nullptr || iface->actionInterface()->actionNames().isEmpty());
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("красный 0, зелёный 128, синий 255, #0080FF"));
  }

  void LampSaysWhetherAControllerIsConnected() {
    WindowUnderTest w;
    QCOMPARE(Description(w->Device_status_LED), QStringLiteral("не подключено"));
    w.bus->Plug("/ctl", u"Tamvero 3.1");
    w.NoticeAndSettle();
    QVERIFY(w->Device_status_LED->Status());
    QCOMPARE(Description(w->Device_status_LED), QStringLiteral("подключено"));
    w.bus->Unplug("/ctl");
    w.NoticeAndSettle();
    QCOMPARE(Description(w->Device_status_LED), QStringLiteral("не подключено"));
  }

  void LampGivesTheAccessProblem() {
    WindowUnderTest w({{"/ctl", u"Tamvero 3.1", "Permission denied"}});
    QVERIFY(RunEventsUntil([&] { return Description(w->Device_status_LED) != QStringLiteral("не подключено"); }));
    const QString description = Description(w->Device_status_LED);
    QVERIFY2(description.startsWith(QStringLiteral("не подключено. ")), qPrintable(description));
    QVERIFY(description.endsWith(w->Device_status_LED->toolTip()));
    QVERIFY(description.contains(QStringLiteral("Permission denied")));
    // Access granted and plugged again: connected, nothing more to say.
    w.bus->SetOpenError("/ctl", {});
    w.bus->Unplug("/ctl");
    w.bus->Plug("/ctl", u"Tamvero 3.1");
    w.NoticeAndSettle();
    QCOMPARE(Description(w->Device_status_LED), QStringLiteral("подключено"));
  }

  void WindowIsAFrameNamedByItsTitle() {
    WindowUnderTest w;
    QAccessibleInterface* iface = Accessible(w.window.get());
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral(BRINDEX_TITLE));
    QCOMPARE(Accessible(w->Read_btn)->role(), QAccessible::Button);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::AccessibilityTest)
#include "accessibility_test.moc"
