// The shared table of keystrokes (tests/support/field_typing_cases.json),
// typed into the window's real spin fields; the page's fields run the same
// table in the browser.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include "protocol/field_text.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

QJsonArray Cases() {
  QFile file(QStringLiteral(":/field_typing_cases.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cases")).toArray();
}

// The field's text with the locale's decimal separator written as a full stop.
QString Shown(SpinField* field) { return field->text().replace(field->locale().decimalPoint(), QStringLiteral(".")); }

// One key press for each character; the toolkit's test keys know ASCII only.
void Type(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    if (character.unicode() < 0x80) {
      QTest::keyClick(widget, character.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
  }
}

}  // namespace

class FieldTypingTest : public QObject {
  Q_OBJECT

 private slots:
  void TableHasCases() { QVERIFY(Cases().size() > 20); }

  // The field text's digits are those the toolkit calls decimal digits,
  // which the window's fields took before they shared that unit.
  void DigitsAreTheToolkits() {
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
      const QChar character(static_cast<char16_t>(unit));
      const int expected = character.isDigit() ? character.digitValue() : -1;
      QVERIFY2(DecimalDigitValue(static_cast<char16_t>(unit)) == expected, qPrintable(QString::number(unit, 16)));
    }
  }

  void Typing_data() {
    QTest::addColumn<QJsonObject>("typing");
    const QJsonArray cases = Cases();
    for (qsizetype i = 0; i < cases.size(); ++i) {
      const QJsonObject c = cases.at(i).toObject();
      QTest::addRow("%lld %s %s", static_cast<long long>(i), qPrintable(c.value("field").toString()),
                    qPrintable(c.value("typed").toString()))
          << c;
    }
  }
  void Typing() {
    QFETCH(QJsonObject, typing);
    WindowUnderTest w;
    SpinField* field = w.Field(typing.value("field").toString());
    QVERIFY(field != nullptr);
    field->setFocus();
    field->selectAll();
    Type(field, typing.value("start").toString());
    QCOMPARE(Shown(field), typing.value("start").toString());
    auto* edit = field->findChild<QLineEdit*>();
    const QJsonValue select = typing.value("select");
    if (select == QStringLiteral("all")) {
      field->selectAll();
    } else if (select == QStringLiteral("end")) {
      edit->end(false);
    } else {
      const int from = select.toArray().at(0).toInt();
      edit->setSelection(from, select.toArray().at(1).toInt() - from);
    }
    Type(field, typing.value("typed").toString());
    QCOMPARE(Shown(field), typing.value("shown").toString());
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(!field->hasFocus());
    QCOMPARE(Shown(field), typing.value("left").toString());
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::FieldTypingTest)
#include "field_typing_test.moc"
