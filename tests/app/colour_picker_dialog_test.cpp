// The program's own colour dialog, driven directly and through its modal run.

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "colour_cell.h"
#include "colour_picker_dialog.h"

namespace brindex::testing {
namespace {

// Runs `act` on the colour dialog as soon as it is open modally.
void WhenDialogOpens(std::function<void(ColourPickerDialog&)> act) {
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    auto* dialog = qobject_cast<ColourPickerDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return WhenDialogOpens(std::move(act));
    act(*dialog);
  });
}

QList<QSpinBox*> ComponentFields(ColourPickerDialog& dialog) { return dialog.findChildren<QSpinBox*>(); }

}  // namespace

class ColourPickerDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensOnThePresetWithTheSlotsGiven() {
    CustomColours custom{};
    custom[0] = 0x0000FF;
    custom[3] = 0x123456;
    ColourPickerDialog dialog(0x00FFFF, custom);  // yellow: one of the basic colours
    QCOMPARE(dialog.Colour(), 0x00FFFFu);
    const QList<QSpinBox*> fields = ComponentFields(dialog);
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[0]->value(), 255);
    QCOMPARE(fields[1]->value(), 255);
    QCOMPARE(fields[2]->value(), 0);
    int checked = 0;
    for (ColourCell* cell : dialog.BasicCells()) {
      if (cell->isChecked()) {
        ++checked;
        QCOMPARE(*cell->Colour(), QColor(255, 255, 0));
      }
    }
    QCOMPARE(checked, 1);
    QCOMPARE(dialog.CustomCells().size(), kCustomColourSlots);
    QCOMPARE(*dialog.CustomCells()[3]->Colour(), QColor(0x56, 0x34, 0x12));
    QVERIFY(!dialog.CustomCells()[1]->Colour().has_value());
    // The next "add" goes to the first empty slot, leaving the preset selected.
    QVERIFY(dialog.CustomCells()[1]->isChecked());
    dialog.AddToCustomColours();
    QCOMPARE(dialog.CustomColoursNow()[1], std::optional<ColourValue>(0x00FFFF));
    QCOMPARE(dialog.CustomColoursNow()[0], std::optional<ColourValue>(0x0000FF));
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("ОК"));
    QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("Отмена"));
  }

  void ComponentFieldsAndCellsSetTheColour() {
    ColourPickerDialog dialog(0x000000, {});
    ComponentFields(dialog)[2]->setValue(200);
    QCOMPARE(dialog.Colour(), 0xC80000u);
    QTest::mouseClick(dialog.BasicCells()[8], Qt::LeftButton);  // (255, 0, 0)
    QCOMPARE(dialog.Colour(), 0x0000FFu);
    QCOMPARE(ComponentFields(dialog)[0]->value(), 255);
  }

  void AddingFillsTheSelectedSlotThenTheNext() {
    ColourPickerDialog dialog(0x0000FF, {});
    dialog.AddToCustomColours();
    dialog.SetColour(0x00FF00);
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    QCOMPARE(dialog.CustomColoursNow()[0], std::optional<ColourValue>(0x0000FF));
    QCOMPARE(dialog.CustomColoursNow()[1], std::optional<ColourValue>(0x00FF00));
    // Picking a set slot takes its colour, and the next add overwrites it.
    QTest::mouseClick(dialog.CustomCells()[0], Qt::LeftButton);
    QCOMPARE(dialog.Colour(), 0x0000FFu);
    dialog.SetColour(0x808080);
    dialog.AddToCustomColours();
    QCOMPARE(dialog.CustomColoursNow()[0], std::optional<ColourValue>(0x808080));
    dialog.SelectCustomSlot(15);
    dialog.AddToCustomColours();
    dialog.AddToCustomColours();  // wraps round to the first slot
    QCOMPARE(dialog.CustomColoursNow()[15], std::optional<ColourValue>(0x808080));
  }

  // The add button's text has room on either side as the dialog's own
  // buttons' texts do, not the few pixels its style gives a text that
  // fills a button.
  void AddButtonIsPaddedAsTheDialogButtons() {
    ColourPickerDialog dialog(0x0000FF, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto padding = [](const QPushButton* button) {
      return (button->width() - button->fontMetrics().horizontalAdvance(button->text())) / 2;
    };
    const int least = std::min(padding(dialog.OkButton()), padding(dialog.CancelButton()));
    const int add = padding(dialog.AddButton());
    QVERIFY2(add >= least, qPrintable(QStringLiteral("%1 px beside the add button's text, %2 beside the others'")
                                          .arg(add)
                                          .arg(least)));
  }

  // Enter on a focused button presses it; Enter anywhere else is OK.
  void EnterPressesTheFocusedButtonElseOk_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("result");  // -1: still open
    QTest::newRow("add") << "add" << -1;
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
    QTest::newRow("red field") << "red" << int(QDialog::Accepted);
    QTest::newRow("basic cell") << "cell" << int(QDialog::Accepted);
  }
  void EnterPressesTheFocusedButtonElseOk() {
    QFETCH(QString, focus);
    QFETCH(int, result);
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
      ColourPickerDialog dialog(0x0000FF, {});
      dialog.show();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      QWidget* target = focus == u"add"      ? dialog.AddButton()
                        : focus == u"cancel" ? dialog.CancelButton()
                        : focus == u"ok"     ? dialog.OkButton()
                        : focus == u"red"    ? static_cast<QWidget*>(ComponentFields(dialog)[0])
                                             : dialog.BasicCells()[8];
      target->setFocus();
      QTest::keyClick(QApplication::focusWidget(), enter);
      if (result < 0) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.CustomColoursNow()[0], std::optional<ColourValue>(0x0000FF));
      } else {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
      }
    }
  }

  // Tab reaches each grid at its chosen cell; the arrows move through the
  // cells and choose each, stopping at the edges; the focused cell tells
  // its colour.
  void ArrowKeysMoveThroughTheCells() {
    CustomColours custom{};
    custom[0] = 0x563412;
    ColourPickerDialog dialog(0x00FFFF, custom);  // yellow, the basic cell at 9
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ComponentFields(dialog)[0]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), dialog.CustomCells()[1]);  // the slot that the next add fills
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), dialog.BasicCells()[9]);

    struct Step {
      Qt::Key key;
      int cell;
      ColourValue colour;
    };
    const Step steps[] = {
        {Qt::Key_Right, 10, 0x00FF80},  // (128, 255, 0)
        {Qt::Key_Down, 18, 0x00FF00},   // (0, 255, 0)
        {Qt::Key_Left, 17, 0x4080FF},   // (255, 128, 64)
        {Qt::Key_Left, 16, 0x404080},   // (128, 64, 64), the row's first
        {Qt::Key_Left, 16, 0x404080},
        {Qt::Key_Up, 8, 0x0000FF},
        {Qt::Key_Up, 0, 0x8080FF},
        {Qt::Key_Up, 0, 0x8080FF},
    };
    for (const Step& step : steps) {
      QTest::keyClick(QApplication::focusWidget(), step.key);
      ColourCell* cell = dialog.BasicCells()[static_cast<std::size_t>(step.cell)];
      QCOMPARE(QApplication::focusWidget(), cell);
      QVERIFY(cell->isChecked());
      QCOMPARE(dialog.Colour(), step.colour);
    }
    QCOMPARE(dialog.BasicCells()[0]->accessibleDescription(), QStringLiteral("красный 255, зелёный 128, синий 128, #FF8080"));

    // In the custom colours, a set slot gives its colour; Enter is OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.CustomCells()[1]);
    QCOMPARE(dialog.CustomCells()[1]->accessibleDescription(), QStringLiteral("пусто"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), dialog.CustomCells()[0]);
    QCOMPARE(dialog.Colour(), 0x563412u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void ModalRunGivesTheChoiceOnlyOnOk() {
    CustomColours custom{};
    WhenDialogOpens([](ColourPickerDialog& dialog) {
      dialog.SetColour(0x112233);
      dialog.AddToCustomColours();
      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    const std::optional<PickedColour> confirmed = ColourPickerDialog::Ask(nullptr, 0xFFFFFF, custom);
    QVERIFY(confirmed.has_value());
    QCOMPARE(confirmed->colour, 0x112233u);
    QCOMPARE(confirmed->custom_colours[0], std::optional<ColourValue>(0x112233));

    WhenDialogOpens([](ColourPickerDialog& dialog) {
      dialog.AddToCustomColours();
      QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!ColourPickerDialog::Ask(nullptr, 0xFFFFFF, custom).has_value());

    WhenDialogOpens([](ColourPickerDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QVERIFY(!ColourPickerDialog::Ask(nullptr, 0xFFFFFF, custom).has_value());
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::ColourPickerDialogTest)
#include "colour_picker_dialog_test.moc"
