// The real window: its start state, layout, keyboard order, slider, lamp,
// and what the write command gathers from it.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVersionNumber>

#include <set>

#include "colour_swatch.h"
#include "design_text.h"
#include "qt_colour.h"
#include "slider.h"
#include "status_lamp.h"
#include "protocol/brindex_version.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// Drives a real window the way a user or a device would, with key presses, mouse clicks and direct
// calls, then checks the widgets, the painted lamp and the bytes of the report buffer. Each test
// slot builds its own WindowUnderTest, so no edit, focus or enabled state carries over to the
// next. Input goes through the fields into the window, a button press turns the values into a
// report, and the test compares that report as hex text. The opposite path starts from decoded
// settings and ends in the fields and swatches.
template <typename Report>
QString Hex(const Report& bytes) {
  // Hex text makes a failed comparison print both reports byte by byte. The cast reads size()
  // bytes, so the container's elements must be one byte wide.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()).toHex(' '));
}

// Selecting everything first makes the typed text replace the old value; without it the new digits
// would join those already in the field.
void TypeInto(SpinField* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every text the window shows is the design's, which the page shows too
  // (tests/web/page_design.test.mjs): a text changed on one side only fails
  // one of the two.
  void TextsAreTheDesigns() {
    WindowUnderTest w;
    QCOMPARE(w->windowTitle(), DesignText(design::kTitle));
    for (const design::SettingControl& control : design::kSettingControls) {
      auto* label = w->findChild<QLabel*>(DesignText(control.label.name));
      // QVERIFY2 leaves the slot when it fails, so the label is not dereferenced on the next line
      // if the lookup found nothing.
      QVERIFY2(label != nullptr, control.label.name.data());
      QCOMPARE(label->text(), DesignText(control.label.text));
      auto* shown = w->findChild<QWidget*>(DesignText(control.name));
      QVERIFY2(shown != nullptr, control.name.data());
      // The accessible name is the label's text without outer spaces, hence the trimming: the
      // caption of JvLabel2 ends in a space.
      QCOMPARE(shown->accessibleName(), DesignText(control.label.text).trimmed());
    }
    QCOMPARE(w->Read_btn->text(), DesignText(design::kReadButton.text));
    QCOMPARE(w->Write_btn->text(), DesignText(design::kWriteButton.text));
    QCOMPARE(w->Label8->text(), DesignText(design::kLampLabel.text));
    QCOMPARE(w->Device_status_LED->accessibleDescription(), DesignText(design::kLampOff));
    QCOMPARE(w->IdleColor->accessibleDescription(), QStringLiteral("красный 240, зелёный 128, синий 0, #F08000"));
    QCOMPARE(w->IdleColor->Fill(), ToQColor(design::ControlOf(settings::kIdleColour)->designed_fill));
    QCOMPARE(w->MainColor->Fill(), QColor(Qt::white));
  }

  void StartsAsDesigned() {
    WindowUnderTest w;
    // The program and its major and minor version.
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(BRINDEX_VERSION));
    // Just two parts of the version reach the title: 3.1.4 would give "Brindex v3.1".
    QCOMPARE(w->windowTitle(), QStringLiteral("Brindex v%1.%2").arg(version.majorVersion()).arg(version.minorVersion()));
    QCOMPARE(w->LEDs_all->text(), QStringLiteral("1"));
    QCOMPARE(w->Idle_LEDs->text(), QStringLiteral("3"));
    QCOMPARE(w->ON_time->text(), QStringLiteral("20"));
    QCOMPARE(w->Delay_time->text(), QStringLiteral("15"));
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("0.10"));
    QCOMPARE(w->Photo_time->text(), QStringLiteral("10"));
    QCOMPARE(w->PhotoLevel->value(), 100);
    QVERIFY(!w->PhotoLevel->isEnabled());
    QVERIFY(!w->PhotoLabel->isEnabled());
    QVERIFY(!w->Device_status_LED->Status());
    QCOMPARE(w->Device_status_LED->CurrentColour(), QColor(255, 0, 0));
    QCOMPARE(w->MainColor->Fill(), QColor(255, 255, 255));
    // Fill and value are checked apart because the starting swatch is not derived from the
    // starting value: 0x003030 has two equal channels, while the swatch shows 240 and 128.
    QCOMPARE(w->IdleColor->Fill(), QColor(240, 128, 0));
    QCOMPARE(w->MainColorValue(), 0xFFFFFFu);
    QCOMPARE(w->IdleColorValue(), 0x003030u);
    // isHidden tells that the label itself was hidden; a visibility check would also pass merely
    // because a parent is not on screen.
    QVERIFY(w->Label2->isHidden());
    QCOMPARE(w->Label2->text(), QStringLiteral(">"));
    QVERIFY(w->Read_btn->isEnabled());
    QVERIFY(w->Write_btn->isEnabled());
    QVERIFY(w->ActiveDevice() == nullptr);
  }

  void CaptionsAreExact() {
    WindowUnderTest w;
    // The texts are spelled out here instead of being taken from the design table, so an
    // unintended change in that table fails here too. The trailing space in the second caption is
    // part of the expected text.
    const std::pair<QLabel*, const char16_t*> captions[] = {
        {w->JvLabel1, u"Количество светодиодов в ленте"},
        {w->JvLabel2, u"Количество светодиодов подсветки в режиме ожидания "},
        {w->JvLabel3, u"Время включения лестницы после срабатывания датчика, сек"},
        {w->JvLabel4, u"Задержка между полным включением и началов выключения лестницы, сек"},
        {w->JvLabel5, u"Минимальная длина сигнала от сенсора, сек"},
        {w->JvLabel6, u"Минимальная длина сигнала от фотосенсора, сек"},
        {w->PhotoLabel, u"Чувствительность фотосенсора"},
        {w->Label1, u"Основной цвет"},
        {w->Label3, u"Подсветка в режиме ожидания"},
        {w->Label8, u"Готовность устройства"},
    };
    for (const auto& [label, caption] : captions) QCOMPARE(label->text(), QString::fromUtf16(caption));
    QCOMPARE(w->Read_btn->text(), QStringLiteral("Прочитать настройки"));
    QCOMPARE(w->Write_btn->text(), QStringLiteral("Записать настройки"));
  }

  // A screen reader names each control after its label; labels are tied
  // to nothing and a click on one moves no focus.
  void ControlsCarryTheirLabelsNames() {
    WindowUnderTest w;
    const std::pair<QWidget*, QLabel*> named[] = {
        {w->LEDs_all, w->JvLabel1}, {w->Idle_LEDs, w->JvLabel2},   {w->ON_time, w->JvLabel3},
        {w->Delay_time, w->JvLabel4}, {w->Sensor_time, w->JvLabel5}, {w->Photo_time, w->JvLabel6},
        {w->PhotoLevel, w->PhotoLabel}, {w->MainColor, w->Label1},   {w->IdleColor, w->Label3},
        {w->Device_status_LED, w->Label8}};
    for (const auto& [control, label] : named) {
      QCOMPARE(control->accessibleName(), label->text().trimmed());
      QVERIFY(label->buddy() == nullptr);
    }
    // Focus is put on a field that belongs to neither clicked label, so a click that moved focus
    // to the label's own field would be noticed.
    w->Delay_time->setFocus();
    QTest::mouseClick(w->JvLabel1, Qt::LeftButton);
    QTest::mouseClick(w->JvLabel6, Qt::LeftButton);
    QVERIFY(w->Delay_time->hasFocus());
  }

  // No text is cut and nothing overlaps, whatever the desktop's font.
  void LabelsHoldTheirTextsWithoutOverlap() {
    WindowUnderTest w;
    std::vector<QWidget*> controls;
    for (QLabel* label : {w->JvLabel1, w->JvLabel2, w->JvLabel3, w->JvLabel4, w->JvLabel5, w->JvLabel6,
                          w->PhotoLabel, w->Label1, w->Label3, w->Label8}) {
      // The text is wrapped at the label's present width, with a height limit so large that it
      // never counts. The result is the height the text really needs; a single word wider than the
      // label shows up as excess width.
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                                             Qt::TextWordWrap, label->text());
      QVERIFY2(needed.height() <= label->height() && needed.width() <= label->width(), qPrintable(label->text()));
      controls.push_back(label);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             w->LEDs_all, w->Idle_LEDs, w->ON_time, w->Delay_time, w->Sensor_time, w->Photo_time, w->PhotoLevel,
             w->MainColor, w->IdleColor, w->Read_btn, w->Write_btn, w->Device_status_LED}) {
      controls.push_back(control);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      // Starting at i + 1 compares each pair once and no widget with itself: 22 widgets give 231
      // pairs. Rectangles that merely touch do not intersect, so adjoining widgets pass.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                 qPrintable(controls[i]->accessibleName() + " / " + controls[j]->accessibleName() + " " +
                            controls[i]->objectName()));
      }
    }
  }

  void ResizingMovesNothingAndAShortWindowScrolls() {
    WindowUnderTest w;
    auto* scroll = w->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    // The position is taken in window coordinates, so a shift of any container between the field
    // and the window counts as movement too.
    const QPoint field = w->Photo_time->mapTo(w.window.get(), QPoint(0, 0));
    w->resize(w->width() + 200, w->height() + 200);
    // Lets pending events run, so the new size has taken effect before positions are compared.
    QTest::qWait(0);
    QCOMPARE(w->Photo_time->mapTo(w.window.get(), QPoint(0, 0)), field);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    w->resize(w->width() / 2, w->height() / 2);
    // The scroll bars may appear some events after the resize, so this check is retried for a
    // while instead of being made once.
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(w->Photo_time->mapTo(w.window.get(), QPoint(0, 0)), field);
  }

  void TabOrderPutsPhotoTimeAfterTheButtons() {
    WindowUnderTest w;
    const auto walk = [&w](QWidget* from, int steps) {
      std::vector<QWidget*> visited;
      from->setFocus();
      for (int i = 0; i < steps; ++i) {
        // The key goes to whichever widget has focus now, not to the starting one, because each
        // Tab moves the focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // A spin field's focus sits in its edit box.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus->parentWidget())) focus = spin;
        visited.push_back(focus);
      }
      return visited;
    };
    // Eight steps lead back to the first field, which proves the ring is closed. The disabled
    // slider is passed over, and the colour swatches are no Tab stops.
    const std::vector<QWidget*> unbound{w->Idle_LEDs, w->ON_time,   w->Delay_time, w->Sensor_time, w->Read_btn,
                                        w->Write_btn, w->Photo_time, w->LEDs_all};
    QCOMPARE(walk(w->LEDs_all, 8), unbound);
    w->PhotoSensorPresent(true);
    const std::vector<QWidget*> with_slider{w->Photo_time, w->PhotoLevel, w->LEDs_all};
    // Once the sensor is present, the slider takes its place between Photo_time and the wrap to
    // LEDs_all.
    QCOMPARE(walk(w->Write_btn, 3), with_slider);
  }

  void SliderKeysStepByTwenty() {
    WindowUnderTest w;
    Slider* slider = w->PhotoLevel;
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(slider->value(), 100);  // disabled: no input
    QVERIFY(!slider->hasFocus());

    w->PhotoSensorPresent(true);
    QVERIFY(w->PhotoLabel->isEnabled());
    slider->setFocus();
    // The cases cover a plain step, clamping at both ends (990 + 20 gives 1000, 10 - 20 gives 0)
    // and a start off the grid: 999 - 20 gives 979, so a step does not snap to multiples of 20.
    const struct {
      int start;
      Qt::Key key;
      int expected;
    } cases[] = {{100, Qt::Key_Right, 120}, {100, Qt::Key_Left, 80},  {990, Qt::Key_Right, 1000},
                 {10, Qt::Key_Left, 0},     {500, Qt::Key_End, 1000}, {500, Qt::Key_Home, 0},
                 {999, Qt::Key_Left, 979}};
    for (const auto& c : cases) {
      slider->setValue(c.start);
      QTest::keyClick(slider, c.key);
      QCOMPARE(slider->value(), c.expected);
    }
    // Values set by code are not bound to the key step either: 999 stays, while 1500 is clamped to
    // the maximum of 1000.
    slider->setValue(999);
    QCOMPARE(slider->value(), 999);
    slider->setValue(1500);
    QCOMPARE(slider->value(), 1000);
  }

  // Dragging the thumb stops on any whole value, not only on steps of 20.
  void DraggingGivesAnyWholeValue() {
    WindowUnderTest w;
    w->PhotoSensorPresent(true);
    Slider* slider = w->PhotoLevel;
    // The style needs the slider's range, position and ticks to work out where the thumb is drawn.
    // They must match the widget, or the press would land beside the thumb and start no drag.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.subControls = QStyle::SC_SliderHandle;
    const QPoint thumb =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
    std::set<int> seen;
    // Moving one pixel at a time collects the values passed on the way; the set keeps distinct
    // ones, so a thumb that does not move yields a single entry.
    for (int dx = 1; dx <= 12; ++dx) {
      QTest::mouseMove(slider, thumb + QPoint(dx, 0));
      seen.insert(slider->value());
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, thumb + QPoint(12, 0));
    QVERIFY(seen.size() > 3);
    // The drag starts at 100, a multiple of 20, so one value off that grid is enough to show that
    // dragging does not follow the key step.
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](int value) { return value % 20 != 0; }));
  }

  void LampShowsTheBindingAndWhyAccessFailed() {
    WindowUnderTest w;
    StatusLamp* lamp = w->Device_status_LED;
    // Reads the middle pixel of the painted lamp, so the drawing is tested as well as the reported
    // colour. The limits of 200 and 100 leave room for shading.
    const auto centre = [lamp] { return lamp->grab().toImage().pixelColor(lamp->width() / 2, lamp->height() / 2); };
    QVERIFY(centre().red() > 200 && centre().green() < 100);
    w->ControllerBound(true);
    QCOMPARE(lamp->CurrentColour(), QColor(0, 255, 0));
    QVERIFY(centre().green() > 200 && centre().red() < 100);
    w->ControllerBound(false);

    // The system's words, in whatever language; the hint about the udev
    // rule only where access was refused, which the kind says.
    w->OpenFailed({OpenFailure::Kind::kAccessDenied, "Отказано в доступе"});
    QVERIFY(!lamp->Status());
    QVERIFY(lamp->toolTip().contains(QStringLiteral("Отказано в доступе")));
    QVERIFY(lamp->toolTip().contains(QStringLiteral("открыть")));
#ifdef Q_OS_LINUX
    QVERIFY(lamp->toolTip().contains(QStringLiteral("udev")));
#endif
    w->OpenFailed({OpenFailure::Kind::kGone, "No such file or directory"});
    QVERIFY(lamp->toolTip().contains(QStringLiteral("No such file or directory")));
    QVERIFY(!lamp->toolTip().contains(QStringLiteral("udev")));
    // A default failure carries no message and must clear the tooltip left by the previous one.
    w->OpenFailed({});
    QVERIFY(lamp->toolTip().isEmpty());
  }

  void ErrorCaptionStaysHidden() {
    WindowUnderTest w;
    w->ReadFailed();
    // The failure does change the caption's text, but the label must stay hidden all the same.
    QCOMPARE(w->Label2->text(), QStringLiteral("ERROR"));
    QVERIFY(w->Label2->isHidden());
  }

  void WriteStraightAfterStartSendsTheStartValues() {
    WindowUnderTest w;
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    // Two-byte numbers go low byte first. Both long times are sent as 25 units a second: 20 s is
    // 500, or F4 01, and 15 s is 375, or 77 01. The sensor time 0.10 gives 2.5 and is sent as 2.
    // The idle colour goes out as 30 30 00, from the stored value and not from the swatch's fill.
    QCOMPARE(Hex(w->ReportBuffer()),
             Hex(Padded({0x00, 0x77, 0x01, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0x30, 0x30, 0x00, 0xF4, 0x01, 0x77,
                        0x01, 0x02, 0x0A, 0x00, 0x64, 0x00}, kReportLength)));
  }

  // What the user typed and stepped is what is sent; a count below 51 is
  // sent and kept as typed.
  void WriteGathersTheEditedFields() {
    WindowUnderTest w;
    TypeInto(w->LEDs_all, QStringLiteral("20"));
    // 70000 does not fit in two bytes; the report must carry the limit 65535, FF FF, and not the
    // wrapped remainder.
    TypeInto(w->Idle_LEDs, QStringLiteral("70000"));
    TypeInto(w->ON_time, QStringLiteral("2"));
    TypeInto(w->Delay_time, QStringLiteral("300"));
    TypeInto(w->Sensor_time, QStringLiteral("2.4"));
    // One step up after typing checks that typed text and stepping work on the same value: 2.4
    // becomes 2.5, and 2.5 times 25 is 62.5, sent as 62.
    QTest::keyClick(w->Sensor_time, Qt::Key_Up);
    TypeInto(w->Photo_time, QStringLiteral("1800"));
    w->PhotoSensorPresent(true);
    w->PhotoLevel->setValue(999);
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    // Delay 300 s times 25 is 7500, or 4C 1D; photo time 1800 is sent unscaled as 08 07; slider
    // 999 is E7 03.
    QCOMPARE(Hex(w->ReportBuffer()),
             Hex(Padded({0x00, 0x77, 0x14, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x30, 0x30, 0x00, 0x32, 0x00, 0x4C,
                        0x1D, 62, 0x08, 0x07, 0xE7, 0x03}, kReportLength)));
    QCOMPARE(w->LEDs_all->text(), QStringLiteral("20"));
    // A second write shows that the first left the value behind the field alone: 20 is still sent
    // as 0x14.
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QCOMPARE(w->ReportBuffer()[2], 0x14);
  }

  // Enter presses the focused button only; Esc presses none.
  void KeysPressOnlyTheFocusedButton() {
    WindowUnderTest w;
    w->LEDs_all->setFocus();
    QTest::keyClick(w->LEDs_all, Qt::Key_Return);
    QTest::keyClick(w->LEDs_all, Qt::Key_Escape);
    // Byte 1 holds the command and is still 0 while no button has been pressed, so this check has
    // to come before the presses below.
    QCOMPARE(w->ReportBuffer()[1], 0);
    w->Write_btn->setFocus();
    QTest::keyClick(w->Write_btn, Qt::Key_Return);
    QCOMPARE(w->ReportBuffer()[1], 0x77);
    w->Read_btn->setFocus();
    QTest::keyClick(w->Read_btn, Qt::Key_Space);
    QCOMPARE(w->ReportBuffer()[1], 0x72);
  }

  void ReadBuildsTheReadRequest() {
    WindowUnderTest w;
    // Writing first fills the buffer with settings, so any byte the read request failed to replace
    // would show in the comparison.
    QTest::mouseClick(w->Write_btn, Qt::LeftButton);
    QTest::mouseClick(w->Read_btn, Qt::LeftButton);
    QCOMPARE(Hex(w->ReportBuffer()), Hex(ReadRequest()));
  }

  // A decoded answer lands in the fields, the colour values and, in their
  // full-bright form, the swatches.
  void DecodedSettingsFillTheWindow() {
    WindowUnderTest w;
    SettingsValues values;
    values.LEDs_all = 1201;
    values.Idle_LEDs = 65535;
    values.ON_time = 300;
    values.Delay_time = 1;
    // Sensor time arrives in hundredths of a second: 212 is shown as 2.12.
    values.Sensor_time = 212;
    values.Photo_time = 1800;
    values.PhotoLevel = 999;
    values.MainColorValue = 0x101010;  // dim grey
    values.IdleColorValue = 0x000000;  // black
    w->SettingsReceived(values);
    QCOMPARE(w->LEDs_all->text(), QStringLiteral("1201"));
    QCOMPARE(w->Idle_LEDs->text(), QStringLiteral("65535"));
    QCOMPARE(w->ON_time->text(), QStringLiteral("300"));
    QCOMPARE(w->Delay_time->text(), QStringLiteral("1"));
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("2.12"));
    QCOMPARE(w->Photo_time->text(), QStringLiteral("1800"));
    QCOMPARE(w->PhotoLevel->value(), 999);
    // Receiving a slider value does not enable the slider; that takes PhotoSensorPresent.
    QVERIFY(!w->PhotoLevel->isEnabled());
    // The values stay exactly as received, although the swatch brightens 0x101010 to white. A
    // later write can then send the dim colour back unchanged. Black has no channel to brighten
    // and stays black.
    QCOMPARE(w->MainColorValue(), 0x101010u);
    QCOMPARE(w->IdleColorValue(), 0x000000u);
    QCOMPARE(w->MainColor->Fill(), QColor(255, 255, 255));
    QCOMPARE(w->IdleColor->Fill(), QColor(0, 0, 0));
  }
};

}  // namespace brindex::testing

// Widgets need a QApplication, which this macro creates before the slots run.
QTEST_MAIN(brindex::testing::MainWindowTest)
#include "main_window_test.moc"
