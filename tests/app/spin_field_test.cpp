// The window's spin fields: what arrow keys, typing and leaving a field do
// at the ends of each range, and what a read gives.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <cmath>

#include "window_under_test.h"

namespace brindex::testing {
namespace {

// The default locale, which the window's fields take when they are made.
struct DefaultLocale {
  // QLocale's default constructor copies the current default locale, and members are initialised
  // before the constructor body, so this holds the old default by the time setDefault replaces it.
  QLocale previous;
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  // Puts the old default back however the test ends, a failed QCOMPARE included, as that returns
  // early. Without it a Russian default would leak into the tests that run afterwards.
  ~DefaultLocale() { QLocale::setDefault(previous); }
  // Not copyable: a second object would restore the default again when it goes, perhaps while the
  // first is still meant to hold.
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;
};

// The spin buttons of `spin`, in its own coordinates, inside the frame
// (whose round corners show what lies behind the field).
QRect SpinButtons(SpinField* spin) {
  // Only the geometry of the buttons is asked for here, so the option carries no step state or
  // value.
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
  const QRect down = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
  // Three logical pixels are cut from each side of the field: in a field of 100 x 24 the buttons'
  // area is limited to 94 x 18 starting at (3, 3).
  return up.united(down).intersected(spin->rect().adjusted(3, 3, -3, -3));
}

// What the screen shows of `area` of `widget`, against what the widget
// paints when asked now.
bool ScreenShowsWhatIsPainted(QWidget* widget, const QRect& area) {
  QWidget* top = widget->window();
  const qreal ratio = top->devicePixelRatioF();
  const QRect in_top(widget->mapTo(top, area.topLeft()), area.size());
  // The two images come by different ways. The grab of the screen takes the pixels already there,
  // while widget->grab() renders the widget afresh, so a missed repaint shows as a difference.
  // Both are brought to one pixel format, or equal colours could compare unequal.
  const QImage screen = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Widget rectangles are in logical pixels and the images in device pixels. Position and size are
  // scaled and rounded one by one: at 1.25 an x of 3 becomes 4 and a width of 18 becomes 23.
  const auto device = [ratio](const QRect& r) {
    return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio), qRound(r.height() * ratio));
  };
  return screen.copy(device(in_top)) == painted.copy(device(area));
}

}  // namespace

// Qt Test runs the private slots, and a slot with a _data partner once for each row of its table.
// Each test makes its own WindowUnderTest, so a value, focus or beep callback left by one row
// cannot reach the next. Rows name a field by string, which w.Field turns into the widget.
class SpinFieldTest : public QObject {
  Q_OBJECT

 private slots:
  void ArrowKeysStepWithinTheRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    // Qt Test matches row values to columns by exact type, so the key codes are cast to int in the
    // rows and turned back into Qt::Key by the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LEDs_all up") << "LEDs_all" << "1" << int(Qt::Key_Up) << "2";
    QTest::newRow("LEDs_all up at top") << "LEDs_all" << "10000" << int(Qt::Key_Up) << "10000";
    QTest::newRow("LEDs_all down at bottom") << "LEDs_all" << "1" << int(Qt::Key_Down) << "1";
    QTest::newRow("Idle_LEDs down at 0") << "Idle_LEDs" << "0" << int(Qt::Key_Down) << "0";
    QTest::newRow("Idle_LEDs up at 65535") << "Idle_LEDs" << "65535" << int(Qt::Key_Up) << "65535";
    QTest::newRow("ON_time up at top") << "ON_time" << "300" << int(Qt::Key_Up) << "300";
    QTest::newRow("Delay_time down at bottom") << "Delay_time" << "1" << int(Qt::Key_Down) << "1";
    QTest::newRow("Photo_time up at top") << "Photo_time" << "1800" << int(Qt::Key_Up) << "1800";
    QTest::newRow("Sensor_time up a tenth") << "Sensor_time" << "0.10" << int(Qt::Key_Up) << "0.20";
    QTest::newRow("Sensor_time up at top") << "Sensor_time" << "2.50" << int(Qt::Key_Up) << "2.50";
    // A step that would overshoot goes to the end instead of being refused: 2.45 plus 0.10 is
    // 2.55, shown as 2.50. Likewise, in the next row, 0.05 less 0.10 gives 0.00.
    QTest::newRow("Sensor_time up near top") << "Sensor_time" << "2.45" << int(Qt::Key_Up) << "2.50";
    QTest::newRow("Sensor_time down at bottom") << "Sensor_time" << "0.05" << int(Qt::Key_Down) << "0.00";
  }
  void ArrowKeysStepWithinTheRange() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, shown);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    // The start text goes straight into the inner line edit, without key presses, so the one arrow
    // key below is the only key the field receives.
    spin->findChild<QLineEdit*>()->setText(start);
    spin->setFocus();
    QTest::keyClick(spin, static_cast<Qt::Key>(key));
    QCOMPARE(spin->text(), shown);
  }

  // Typed text is limited at once, keystroke by keystroke; refused
  // characters leave the text as it was.
  void TypedValuesAreLimitedAtOnce_data() {
    // The limit can act in the middle of a number: 20000 passes through 2, 20, 200 and 2000
    // untouched, and the last zero turns it into 10000. A lone 0 becomes 1 at its first keystroke.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LEDs_all above top") << "LEDs_all" << "20000" << "10000";
    QTest::newRow("LEDs_all zero") << "LEDs_all" << "0" << "1";
    QTest::newRow("LEDs_all top") << "LEDs_all" << "10000" << "10000";
    QTest::newRow("LEDs_all letters refused") << "LEDs_all" << "12a" << "12";
    QTest::newRow("LEDs_all minus refused") << "LEDs_all" << "-5" << "5";
    QTest::newRow("Idle_LEDs wire top") << "Idle_LEDs" << "65535" << "65535";
    QTest::newRow("Idle_LEDs above wire") << "Idle_LEDs" << "70000" << "65535";
    QTest::newRow("Idle_LEDs zero") << "Idle_LEDs" << "0" << "0";
    QTest::newRow("ON_time above top") << "ON_time" << "301" << "300";
    QTest::newRow("Delay_time zero") << "Delay_time" << "0" << "1";
    QTest::newRow("Photo_time above top") << "Photo_time" << "2000" << "1800";
    QTest::newRow("Sensor_time above top") << "Sensor_time" << "3" << "2.50";
    QTest::newRow("Sensor_time tenths above top") << "Sensor_time" << "2.6" << "2.50";
    QTest::newRow("Sensor_time in range") << "Sensor_time" << "1.25" << "1.25";
    QTest::newRow("Sensor_time third decimal refused") << "Sensor_time" << "1.255" << "1.25";
    // The whole text is selected when the x arrives. A refused character must not delete the
    // selection, so the initial 0.10 stays.
    QTest::newRow("Sensor_time letter refused") << "Sensor_time" << "x" << "0.10";
  }
  void TypedValuesAreLimitedAtOnce() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    spin->setFocus();
    // With everything selected, the first accepted character replaces the initial value instead of
    // being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    QCOMPARE(spin->text(), shown);
  }

  // Leaving a field shows its value in the field's form; an empty text
  // reads as the lower bound without being changed by the read.
  void LeavingAFieldShowsItsDisplayForm_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The value in the field's own units, hundredths for Sensor_time: 1.5 reads as 150. The rows
    // spell out qint64 because the type must match the column's exactly.
    QTest::addColumn<qint64>("read");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty LEDs_all") << "LEDs_all" << "" << qint64(1) << "1";
    QTest::newRow("leading zeros") << "Idle_LEDs" << "007" << qint64(7) << "7";
    QTest::newRow("empty Sensor_time") << "Sensor_time" << "" << qint64(0) << "0.00";
    QTest::newRow("whole Sensor_time") << "Sensor_time" << "2" << qint64(200) << "2.00";
    QTest::newRow("one decimal") << "Sensor_time" << "1.5" << qint64(150) << "1.50";
    QTest::newRow("bare separator") << "Sensor_time" << "1." << qint64(100) << "1.00";
  }
  void LeavingAFieldShowsItsDisplayForm() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(qint64, read);
    QFETCH(QString, shown);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    spin->setFocus();
    spin->selectAll();
    // Clears the field with a key of its own, since for the rows with empty text keyClicks sends
    // nothing and the initial value would stay.
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, typed);
    // The text is compared both before and after Units(), which shows that reading a half-typed
    // value such as "1." does not rewrite it under the user's cursor.
    QCOMPARE(spin->text(), typed);
    QCOMPARE(spin->Units(), read);
    QCOMPARE(spin->text(), typed);
    // Tab takes the focus away, and that is what ends the editing. The check of hasFocus makes
    // sure it happened before the final form is compared.
    QTest::keyClick(spin, Qt::Key_Tab);
    QVERIFY(!spin->hasFocus());
    QCOMPARE(spin->text(), shown);
  }

  // Clicks go to the places the style gives for the buttons, so no pixel positions are assumed.
  // From 0.10 one click up gives 0.20; three down give 0.10, 0.00 and then no change at the lower
  // end.
  void SpinButtonsStep() {
    WindowUnderTest w;
    SpinField* spin = w->Sensor_time;
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    const QRect down = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
    QTest::mouseClick(spin, Qt::LeftButton, {}, up.center());
    QCOMPARE(spin->text(), QStringLiteral("0.20"));
    QTest::mouseClick(spin, Qt::LeftButton, {}, down.center());
    QTest::mouseClick(spin, Qt::LeftButton, {}, down.center());
    QTest::mouseClick(spin, Qt::LeftButton, {}, down.center());
    QCOMPARE(spin->text(), QStringLiteral("0.00"));
  }

  // However a value arrives, the spin buttons' look follows at once: a
  // button whose step the value now allows no longer looks disabled.
  void SpinButtonsShowTheValuesState_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("value");
    // The starts lie at an end of the range, where one button has no step to offer: 1 is the
    // lowest for LEDs_all, 2.50 the highest for Sensor_time. The new values lie inside, so that
    // button must change its look. The names chosen here select the branch in the test.
    for (const char* how : {"read", "accessibility", "typing"}) {
      QTest::addRow("LEDs_all 1 to 300 by %s", how) << "LEDs_all" << "1" << how << "300";
      QTest::addRow("Sensor_time 2.50 to 2.12 by %s", how) << "Sensor_time" << "2.50" << how << "2.12";
    }
    QTest::newRow("Sensor_time 2.50 by arrow") << "Sensor_time" << "2.50" << "arrow" << "2.40";
  }
  void SpinButtonsShowTheValuesState() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, value);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    spin->findChild<QLineEdit*>()->setText(start);
    // Lets the event loop paint the start value. The check that follows sets the baseline: screen
    // and widget agree before the change, so a later difference comes from the change itself.
    QTest::qWait(20);
    QVERIFY(ScreenShowsWhatIsPainted(spin, SpinButtons(spin)));
    if (how == u"read") {
      spin->SetNumber(value.toDouble());
    } else if (how == u"accessibility") {
      // Takes the route of assistive technology, through the accessible value interface and not
      // the field's own methods.
      QAccessible::queryAccessibleInterface(spin)->valueInterface()->setCurrentValue(value.toDouble());
    } else if (how == u"typing") {
      spin->setFocus();
      spin->selectAll();
      QTest::keyClicks(spin, value);
    } else {
      spin->setFocus();
      QTest::keyClick(spin, Qt::Key_Down);
    }
    QCOMPARE(spin->text(), value);
    // Nothing here asks for a repaint; the field has to have scheduled one for its buttons by
    // itself, and this wait only gives it time to happen.
    QTest::qWait(20);
    QVERIFY(ScreenShowsWhatIsPainted(spin, SpinButtons(spin)));
  }

  void ValuesSetByCodeAreLimited() {
    WindowUnderTest w;
    w->LEDs_all->SetValue(0);
    QCOMPARE(w->LEDs_all->text(), QStringLiteral("1"));
    w->Photo_time->SetValue(5000);
    QCOMPARE(w->Photo_time->text(), QStringLiteral("1800"));
    // 7 hundredths is no multiple of the tenth that the arrows step by; a value set by code is
    // limited to the range but not rounded to a step.
    w->Sensor_time->SetHundredths(7);
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("0.07"));
    QCOMPARE(w->Sensor_time->Hundredths(), 7);
  }

  // Inputs typed into the decimal field in a locale with a full stop and
  // in one with a comma: either separator is taken, a leading one too, and
  // the field shows the locale's once editing is finished.
  void DecimalSeparatorInEitherForm_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("read");
    QTest::addColumn<QString>("shown");  // with a full stop for the locale's separator
    struct Case {
      const char* typed;
      qint64 read;
      const char* shown;
    };
    // Reads are in hundredths. In "1.2.3" the second full stop is dropped and the 3 still lands,
    // giving 1.23 or 123; in "2,345" the 5 is dropped, leaving 234. "12" is above the top once the
    // 2 is typed and becomes 2.50. The 13 cases run in three locales, 39 rows.
    const Case cases[] = {
        {",5", 50, "0.50"},   {".5", 50, "0.50"},   {".05", 5, "0.05"},   {"1.5", 150, "1.50"},
        {"1,5", 150, "1.50"}, {"1.", 100, "1.00"},  {"1,", 100, "1.00"},  {".", 0, "0.00"},
        {"2.6", 250, "2.50"}, {"12", 250, "2.50"},  {"1.2.3", 123, "1.23"},  // second separator refused
        {"1,5.2", 152, "1.52"}, {"2,345", 234, "2.34"},                    // third decimal refused
    };
    for (const char* locale : {"C", "en_US", "ru_RU"}) {
      for (const Case& c : cases) {
        QTest::addRow("%s %s", locale, c.typed) << QString::fromLatin1(locale) << QString::fromLatin1(c.typed)
                                                << c.read << QString::fromLatin1(c.shown);
      }
    }
  }
  void DecimalSeparatorInEitherForm() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(qint64, read);
    QFETCH(QString, shown);
    // Must stand before the window, whose fields take the locale as they are made; it is then also
    // restored only after the window is gone. The braces matter: with round brackets this line
    // would declare a function.
    const DefaultLocale in_locale{QLocale(locale)};
    WindowUnderTest w;
    SpinField* spin = w->Sensor_time;
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, typed);
    QCOMPARE(spin->Units(), read);
    QTest::keyClick(spin, Qt::Key_Tab);
    QVERIFY(!spin->hasFocus());
    // replace() changes the string in place, so it works on a copy. For ru_RU the expected "1.50"
    // becomes "1,50".
    QCOMPARE(spin->text(), QString(shown).replace(QLatin1Char('.'), QLocale(locale).decimalPoint()));
    // Read again after the field has rewritten its text, to show that the new form holds the same
    // value.
    QCOMPARE(spin->Units(), read);
  }

  void DecimalFieldShowsTheLocalesSeparator() {
    const DefaultLocale in_locale{QLocale(QLocale::Russian, QLocale::Russia)};
    WindowUnderTest w;
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("0,10"));
    w->Sensor_time->setFocus();
    w->Sensor_time->selectAll();
    QTest::keyClicks(w->Sensor_time, QStringLiteral("1.25"));  // shown in the locale's form at once
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("1,25"));
    QTest::keyClick(w->Sensor_time, Qt::Key_Up);
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("1,35"));
    w->Sensor_time->SetHundredths(7);
    QCOMPARE(w->Sensor_time->text(), QStringLiteral("0,07"));
  }

  // Each refused character beeps once and leaves the text as it was;
  // accepted ones and values brought within the range do not beep.
  void RefusedCharactersBeep_data() {
    // Refused characters are skipped one at a time: "a1b2" beeps for a and for b and leaves 12,
    // and "1.5" in an integer field beeps once and leaves 15. Bringing 20000 down to 10000 is
    // silent.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("shown");  // before editing is finished
    QTest::newRow("integer digits") << "LEDs_all" << "123" << 0 << "123";
    QTest::newRow("integer limited") << "LEDs_all" << "20000" << 0 << "10000";
    QTest::newRow("integer letter") << "LEDs_all" << "1a2" << 1 << "12";
    QTest::newRow("integer two letters") << "LEDs_all" << "a1b2" << 2 << "12";
    QTest::newRow("integer minus without negatives") << "LEDs_all" << "-5" << 1 << "5";
    QTest::newRow("integer full stop") << "LEDs_all" << "1.5" << 1 << "15";
    QTest::newRow("integer comma") << "LEDs_all" << "1,5" << 1 << "15";
    QTest::newRow("integer space") << "LEDs_all" << " 7" << 1 << "7";
    QTest::newRow("integer inner letter") << "Photo_time" << "18a00" << 1 << "1800";
    QTest::newRow("decimal digits") << "Sensor_time" << "1.25" << 0 << "1.25";
    QTest::newRow("decimal comma") << "Sensor_time" << ",5" << 0 << ".5";
    QTest::newRow("decimal limited") << "Sensor_time" << "9" << 0 << "2.50";
    QTest::newRow("decimal letter") << "Sensor_time" << "x" << 1 << "0.10";
    QTest::newRow("decimal third decimal") << "Sensor_time" << "1.255" << 1 << "1.25";
    QTest::newRow("decimal second separator") << "Sensor_time" << "1.2,3" << 1 << "1.23";
    QTest::newRow("decimal minus") << "Sensor_time" << "-1" << 1 << "1";
  }
  void RefusedCharactersBeep() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, beeps);
    QFETCH(QString, shown);
    WindowUnderTest w;
    SpinField* spin = w.Field(field);
    int heard = 0;
    // The callback counts into a local by reference, so the test can compare the number of beeps
    // once the typing is done.
    spin->SetBeep([&heard] { ++heard; });
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // Compared while the field still has the focus, so ",5" shows as ".5" here and not yet as
    // 0.50.
    QCOMPARE(spin->text(), shown);
    QCOMPARE(heard, beeps);
  }

  // Keys that are no characters, steps past the ends and values the
  // program sets, out of range or not, never beep.
  void OnlyRefusedCharactersBeep() {
    WindowUnderTest w;
    int heard = 0;
    // One integer and one decimal field, both counting into the same variable, which must still be
    // zero after the two rounds.
    for (const QString& name : {QStringLiteral("LEDs_all"), QStringLiteral("Sensor_time")}) {
      SpinField* spin = w.Field(name);
      spin->SetBeep([&heard] { ++heard; });
      spin->setFocus();
      spin->selectAll();
      QTest::keyClick(spin, Qt::Key_Backspace);
      // The second Backspace meets an empty text and has nothing to delete; the Down keys after it
      // then step from an empty field.
      QTest::keyClick(spin, Qt::Key_Backspace);
      QTest::keyClick(spin, Qt::Key_Down);
      QTest::keyClick(spin, Qt::Key_Down);
      for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete, Qt::Key_Shift}) {
        QTest::keyClick(spin, key);
      }
      // One unit above the top, so the field is at its upper end when Up and Page Up try to go
      // further.
      spin->SetUnits(spin->Maximum() + 1);
      QTest::keyClick(spin, Qt::Key_Up);
      QTest::keyClick(spin, Qt::Key_PageUp);
      spin->SetUnits(spin->Minimum() - 1);
      // Neither 1e300 nor the NaN below fits an integer, and converting such a double directly is
      // undefined in C++. NaN also fails every ordered comparison, so a plain range check does not
      // catch it.
      spin->SetNumber(1e300);
      spin->SetNumber(std::nan(""));
      // For Sensor_time a thousand steps are 100.00, far past 2.50, in a single call. The Tab that
      // follows ends the editing, which must be silent too.
      spin->stepBy(1000);
      QTest::keyClick(spin, Qt::Key_Tab);
    }
    QCOMPARE(heard, 0);
  }
};

}  // namespace brindex::testing

// Supplies a main() that makes the QApplication the widgets need and runs the class. As the
// Q_OBJECT class is defined in a .cpp file, the moc output has to be included after it.
QTEST_MAIN(brindex::testing::SpinFieldTest)
#include "spin_field_test.moc"
