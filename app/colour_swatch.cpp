#include "colour_swatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

#include "design_text.h"

namespace brindex {

// Drawn in device pixels: at a scale such as 1.25 the edges of a one-pixel
// pen fall between device pixels, and the toolkit then drops some sides and
// doubles others. The swatch keeps to the device pixels that lie wholly
// within it; a pixel it only partly covers shows what lies behind.
void PaintOutlinedFill(QPainter& painter, const QRect& box, QColor fill) {
  const QTransform to_device = painter.deviceTransform();
  const QRectF covered = to_device.mapRect(QRectF(box));
  const QRect pixels(QPoint(qCeil(covered.left()), qCeil(covered.top())),
                     QPoint(qFloor(covered.right()) - 1, qFloor(covered.bottom()) - 1));
  // One designed pixel, in whole device pixels.
  const int outline = std::max(1, qRound(to_device.m11()));
  painter.save();
  painter.setWorldTransform(to_device.inverted(), true);
  painter.fillRect(pixels, Qt::black);
  painter.fillRect(pixels.adjusted(outline, outline, -outline, -outline), fill);
  painter.restore();
}

QString DescribeColour(QColor colour) {
  return DesignText(design::kColourDescription)
      .arg(colour.red())
      .arg(colour.green())
      .arg(colour.blue())
      .arg(colour.name(QColor::HexRgb).toUpper());
}

ColourSwatch::ColourSwatch(QColor fill, QWidget* parent) : Filled(fill, parent) {
  setFocusPolicy(Qt::NoFocus);
  // The press action of assistive software clicks the button a moment
  // later; the dialog it opens then runs after the action has returned.
  connect(this, &QAbstractButton::clicked, this, &ColourSwatch::Pressed);
}

// Any mouse button reports the press at once. The button's own press
// handling is left out, so that the release adds no click.
void ColourSwatch::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit Pressed();
}

}  // namespace brindex
