// The swatches as their window paints them, in device pixels, at the scale the
// run is given (QT_SCALE_FACTOR): a black outline, whole and of one width
// on all four sides, the fill within it and none outside.

#include <QScrollArea>
#include <QTest>

#include "colour_cell.h"
#include "colour_picker_dialog.h"
#include "colour_swatch.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// The window as it paints itself, in device pixels.
QImage ScreenOf(QWidget* top) { return top->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Checks the pixels around `widget` in `screen` (a grab of its window):
// outside the outline's box nothing is black or the fill; within it a ring
// of one width is black and all inside is the fill.
void CheckOutline(const QImage& screen, QWidget* widget, QColor fill) {
  QWidget* top = widget->window();
  const qreal ratio = top->devicePixelRatioF();
  const QRect logical(widget->mapTo(top, QPoint(0, 0)), widget->size());
  const QRect around = QRect(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio),
                             qCeil(logical.width() * ratio), qCeil(logical.height() * ratio))
                           .adjusted(-3, -3, 3, 3)
                           .intersected(screen.rect());
  const QRgb black = qRgb(0, 0, 0);
  QRect box;
  for (int y = around.top(); y <= around.bottom(); ++y) {
    for (int x = around.left(); x <= around.right(); ++x) {
      if (screen.pixel(x, y) == black) box = box.united(QRect(x, y, 1, 1));
    }
  }
  QVERIFY2(!box.isEmpty(), "no outline");
  const int middle = box.center().y();
  int width = 0;
  while (width < box.width() && screen.pixel(box.left() + width, middle) == black) ++width;
  QVERIFY2(width < box.width() / 2, "no fill");
  const QRect inside = box.adjusted(width, width, -width, -width);
  for (int y = around.top(); y <= around.bottom(); ++y) {
    for (int x = around.left(); x <= around.right(); ++x) {
      const QRgb pixel = screen.pixel(x, y);
      const QRgb expected = inside.contains(x, y) ? fill.rgb() : black;
      if (box.contains(x, y)) {
        QVERIFY2(pixel == expected, qPrintable(QStringLiteral("(%1, %2) in %3x%4 at %5,%6 with an outline of %7: %8")
                                                   .arg(x)
                                                   .arg(y)
                                                   .arg(box.width())
                                                   .arg(box.height())
                                                   .arg(box.left())
                                                   .arg(box.top())
                                                   .arg(width)
                                                   .arg(QColor(pixel).name())));
      } else {
        QVERIFY2(pixel != black && pixel != fill.rgb(),
                 qPrintable(QStringLiteral("(%1, %2) outside the outline: %3").arg(x).arg(y).arg(QColor(pixel).name())));
      }
    }
  }
}

}  // namespace

class SwatchOutlineTest : public QObject {
  Q_OBJECT

 private slots:
  // White shows a fill beyond the outline against the window; the
  // standby swatch's orange shows a missing side.
  void WindowSwatches() {
    WindowUnderTest w;
    // The test's screen may not hold the whole window at this scale.
    w->resize(w->findChild<QScrollArea*>()->widget()->size());
    const QImage screen = ScreenOf(w.window.get());
    CheckOutline(screen, w->MainColor, QColor(255, 255, 255));
    if (QTest::currentTestFailed()) return;
    CheckOutline(screen, w->IdleColor, QColor(240, 128, 0));
  }

  // The dialog's preview, and a custom colour's cell.
  void DialogSwatches() {
    CustomColours custom{};
    custom[0] = 0x563412;
    ColourPickerDialog dialog(0x0080F0, custom);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage screen = ScreenOf(&dialog);
    CheckOutline(screen, dialog.findChild<ColourPreview*>(), QColor(240, 128, 0));
    if (QTest::currentTestFailed()) return;
    CheckOutline(screen, dialog.CustomCells()[0], QColor(0x12, 0x34, 0x56));
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::SwatchOutlineTest)
#include "swatch_outline_test.moc"
