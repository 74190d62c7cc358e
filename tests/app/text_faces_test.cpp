// The faces in which the window and its colour dialog draw their texts, as
// the toolkit lays them out on the platform that the run is given: a field's
// digits in the face of its label's letters.

#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QSpinBox>
#include <QTest>
#include <QTextLayout>

#include "colour_picker_dialog.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// Every face that draws part of `text` in `widget`'s font.
QStringList FacesDrawing(const QString& text, const QWidget& widget) {
  QTextLayout layout(text, widget.font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    if (!faces.contains(run.rawFont().familyName())) faces << run.rawFont().familyName();
  }
  return faces;
}

}  // namespace

class TextFacesTest : public QObject {
  Q_OBJECT

 private slots:
  void FieldsDrawTheirNumbersInTheirLabelsFace() {
    WindowUnderTest w;
    const QStringList label = FacesDrawing(w->JvLabel5->text(), *w->JvLabel5);
    const QLineEdit* edit = w->Sensor_time->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    const QStringList field = FacesDrawing(edit->text(), *edit);
    QCOMPARE(label.size(), 1);
    QCOMPARE(field, label);
  }

  void ColourDialogDrawsItsNumbersInItsLabelsFace() {
    WindowUnderTest w;
    ColourPickerDialog dialog(0x0080F0, {}, w.window.get());
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    const QList<QSpinBox*> fields = dialog.findChildren<QSpinBox*>();
    QVERIFY(!labels.isEmpty() && !fields.isEmpty());
    const QStringList label = FacesDrawing(labels.first()->text(), *labels.first());
    QCOMPARE(label.size(), 1);
    QCOMPARE(FacesDrawing(fields.first()->text(), *fields.first()), label);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::TextFacesTest)
#include "text_faces_test.moc"
