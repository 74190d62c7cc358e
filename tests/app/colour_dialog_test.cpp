// The program's own colour dialog, driven directly and through its modal run.

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include "colour_cell.h"
#include "colour_dialog.h"

namespace brindex::testing {
namespace {

// Runs `act` on the colour dialog as soon as it is open modally.
void WhenDialogOpens(std::function<void(ColourDialog&)> act) {
  // A zero timer fires only once an event loop runs, so a test must call this before the blocking
  // modal run. The lambda is mutable so that `act` can be moved out of its capture.
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    auto* dialog = qobject_cast<ColourDialog*>(QApplication::activeModalWidget());
    // Until a colour dialog is the active modal widget, the action passes into a fresh timer and
    // is tried again on a later turn of the loop.
    if (dialog == nullptr) return WhenDialogOpens(std::move(act));
    act(*dialog);
  });
}

// Callers index the result as red, green, blue, so they rely on the dialog creating its fields in
// that order.
QList<QSpinBox*> ComponentFields(ColourDialog& dialog) { return dialog.findChildren<QSpinBox*>(); }

}  // namespace

// Colour values keep red in the low byte and blue in the high one: 0x123456 is red 0x56, green
// 0x34, blue 0x12.
class ColourDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensOnThePresetWithTheSlotsGiven() {
    CustomColours custom{};
    // Slots 0 and 3 are set with a gap between them, so the first empty slot is 1 and not the one
    // after the last set.
    custom[0] = 0x0000FF;
    custom[3] = 0x123456;
    ColourDialog dialog(0x00FFFF, custom);  // yellow: one of the basic colours
    QCOMPARE(dialog.Colour(), 0x00FFFFu);
    const QList<QSpinBox*> fields = ComponentFields(dialog);
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[0]->value(), 255);
    QCOMPARE(fields[1]->value(), 255);
    QCOMPARE(fields[2]->value(), 0);
    // Counting through all the cells, not stopping at the first match, shows that exactly one is
    // checked.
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
    ColourDialog dialog(0x000000, {});
    ComponentFields(dialog)[2]->setValue(200);
    // 200 is 0xC8, and blue is the high byte, hence 0xC80000.
    QCOMPARE(dialog.Colour(), 0xC80000u);
    QTest::mouseClick(dialog.BasicCells()[8], Qt::LeftButton);  // (255, 0, 0)
    QCOMPARE(dialog.Colour(), 0x0000FFu);
    QCOMPARE(ComponentFields(dialog)[0]->value(), 255);
  }

  void AddingFillsTheSelectedSlotThenTheNext() {
    ColourDialog dialog(0x0000FF, {});
    dialog.AddToCustomColours();
    dialog.SetColour(0x00FF00);
    // The button must do what the direct call does. No slot is chosen in between, so this add
    // lands in slot 1.
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    QCOMPARE(dialog.CustomColoursNow()[0], std::optional<ColourValue>(0x0000FF));
    QCOMPARE(dialog.CustomColoursNow()[1], std::optional<ColourValue>(0x00FF00));
    // Picking a set slot takes its colour, and the next add overwrites it.
    QTest::mouseClick(dialog.CustomCells()[0], Qt::LeftButton);
    QCOMPARE(dialog.Colour(), 0x0000FFu);
    dialog.SetColour(0x808080);
    dialog.AddToCustomColours();
    QCOMPARE(dialog.CustomColoursNow()[0], std::optional<ColourValue>(0x808080));
    // Slot 15 is empty, so selecting it leaves 0x808080 as the colour to store.
    dialog.SelectCustomSlot(15);
    dialog.AddToCustomColours();
    dialog.AddToCustomColours();  // wraps round to the first slot
    QCOMPARE(dialog.CustomColoursNow()[15], std::optional<ColourValue>(0x808080));
  }

  void ModalRunGivesTheChoiceOnlyOnOk() {
    ColourDialogPicker picker;
    CustomColours custom{};
    // Queued before `Pick`, which returns only after the dialog has closed.
    WhenDialogOpens([](ColourDialog& dialog) {
      dialog.SetColour(0x112233);
      dialog.AddToCustomColours();
      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    const std::optional<PickedColour> confirmed = picker.Pick(nullptr, 0xFFFFFF, custom);
    QVERIFY(confirmed.has_value());
    // The preset was white, so this value can only come from the dialog.
    QCOMPARE(confirmed->colour, 0x112233u);
    QCOMPARE(confirmed->custom_colours[0], std::optional<ColourValue>(0x112233));

    // A slot is filled before cancelling to show that Cancel gives back neither a colour nor the
    // changed slots.
    WhenDialogOpens([](ColourDialog& dialog) {
      dialog.AddToCustomColours();
      QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!picker.Pick(nullptr, 0xFFFFFF, custom).has_value());

    WhenDialogOpens([](ColourDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QVERIFY(!picker.Pick(nullptr, 0xFFFFFF, custom).has_value());
  }
};

}  // namespace brindex::testing

// Supplies a main with a QApplication, which widgets need, and runs the private slots as tests.
QTEST_MAIN(brindex::testing::ColourDialogTest)
#include "colour_dialog_test.moc"
