// The window's framed controls as the window paints them, in device pixels,
// at the scale the run is given (QT_SCALE_FACTOR, or the screen's own on a
// desktop): each field and button of the window and of its colour dialog
// shows all four of its edges.

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

#include "colour_picker_dialog.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// The window as the screen shows it, in device pixels: a picture that the
// window paints of itself may take other paths through a native style than
// its painting on the screen (the Windows style draws the screen's frames
// straight into the window's device context). The offscreen platform's
// screen is the window's own painting, which its picture gives in device
// pixels.
QImage ScreenOf(QWidget* top) {
  top->repaint();
  const QPixmap shown = QGuiApplication::platformName() == u"offscreen"
                            ? top->grab()
                            : top->screen()->grabWindow(top->winId());
  return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

// A frame's line stands out darker from the window around it, in every
// style the program runs with.
constexpr int kEdgeContrast = 24;

enum class Side { kLeft, kTop, kRight, kBottom };

const char* SideName(Side side) {
  switch (side) {
    case Side::kLeft: return "left";
    case Side::kTop: return "top";
    case Side::kRight: return "right";
    case Side::kBottom: return "bottom";
  }
  return "";
}

// Whether at every place along the middle of the side (the corners may be
// rounded) a pixel from 2 device pixels outside the side to 3 inside it is
// dark against `background`: the styles draw a frame's line a pixel or two
// within the box, and a field's buttons may draw theirs a row apart.
bool HasEdge(const QImage& screen, const QRect& box, Side side, int background) {
  const bool vertical = side == Side::kLeft || side == Side::kRight;
  const int length = vertical ? box.height() : box.width();
  const int from = (vertical ? box.top() : box.left()) + length / 5;
  const int to = (vertical ? box.bottom() : box.right()) - length / 5;
  const int edge = side == Side::kLeft  ? box.left()
                   : side == Side::kTop ? box.top()
                   : side == Side::kRight ? box.right()
                                          : box.bottom();
  const int inward = side == Side::kLeft || side == Side::kTop ? 1 : -1;
  for (int along = from; along <= to; ++along) {
    bool dark = false;
    for (int offset = -2; offset <= 3 && !dark; ++offset) {
      const int line = edge + inward * offset;
      const QPoint at = vertical ? QPoint(line, along) : QPoint(along, line);
      dark = screen.rect().contains(at) && qGray(screen.pixel(at)) <= background - kEdgeContrast;
    }
    if (!dark) return false;
  }
  return true;
}

// The sides of the named controls of `top` that show no edge on the screen,
// with where each control lies.
QStringList MissingEdges(QWidget* top, const std::vector<std::pair<QWidget*, QString>>& controls) {
  // Nothing has the focus: a focused control may draw its frame otherwise.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  QTest::qWait(0);
  const QImage screen = ScreenOf(top);
  const qreal ratio = top->devicePixelRatioF();
  const int background = qGray(top->palette().color(QPalette::Window).rgb());
  QStringList missing;
  for (const auto& [control, name] : controls) {
    const QRectF logical(control->mapTo(top, QPoint(0, 0)), control->size());
    const QRect box(QPoint(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio)),
                    QPoint(qCeil(logical.right() * ratio) - 1, qCeil(logical.bottom() * ratio) - 1));
    for (Side side : {Side::kLeft, Side::kTop, Side::kRight, Side::kBottom}) {
      if (!HasEdge(screen, box, side, background)) {
        missing << QStringLiteral("%1 %2 (logical %3,%4 %5x%6)")
                       .arg(name, QLatin1String(SideName(side)))
                       .arg(logical.left())
                       .arg(logical.top())
                       .arg(logical.width())
                       .arg(logical.height());
      }
    }
  }
  return missing;
}

QByteArray Report(const QWidget* top, const QStringList& missing) {
  return QStringLiteral("at %1 in %2: no edge at ")
             .arg(top->devicePixelRatioF())
             .arg(QApplication::style()->name())
             .toUtf8() +
         missing.join(QStringLiteral(", ")).toUtf8();
}

}  // namespace

class ControlEdgesTest : public QObject {
  Q_OBJECT

 private slots:
  void WindowFieldsAndButtonsShowFourEdges() {
    WindowUnderTest w;
    // The whole design; a desktop's screen must hold it.
    w->resize(w->findChild<QScrollArea*>()->widget()->size());
    w->move(0, 0);
    const QStringList missing = MissingEdges(w.window.get(), {
        {w->LEDs_all, QStringLiteral("LEDs_all")},       {w->Idle_LEDs, QStringLiteral("Idle_LEDs")},
        {w->ON_time, QStringLiteral("ON_time")},         {w->Delay_time, QStringLiteral("Delay_time")},
        {w->Sensor_time, QStringLiteral("Sensor_time")}, {w->Photo_time, QStringLiteral("Photo_time")},
        {w->Read_btn, QStringLiteral("Read_btn")},       {w->Write_btn, QStringLiteral("Write_btn")},
    });
    QVERIFY2(missing.isEmpty(), Report(w.window.get(), missing).constData());
  }

  // The colour dialog as the window opens it, laid out by its layouts.
  void DialogFieldsAndButtonsShowFourEdges() {
    WindowUnderTest w;
    ColourPickerDialog dialog(0x0080F0, {}, w.window.get());
    dialog.move(0, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    std::vector<std::pair<QWidget*, QString>> controls;
    for (QSpinBox* field : dialog.findChildren<QSpinBox*>()) {
      controls.emplace_back(field, QStringLiteral("a colour field"));
    }
    controls.emplace_back(dialog.AddButton(), dialog.AddButton()->text());
    controls.emplace_back(dialog.OkButton(), dialog.OkButton()->text());
    controls.emplace_back(dialog.CancelButton(), dialog.CancelButton()->text());
    const QStringList missing = MissingEdges(&dialog, controls);
    QVERIFY2(missing.isEmpty(), Report(&dialog, missing).constData());
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::ControlEdgesTest)
#include "control_edges_test.moc"
