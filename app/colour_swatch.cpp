#include "colour_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace brindex {
namespace {

void PaintSwatch(QWidget& widget, QColor fill) {
  QPainter painter(&widget);
  painter.fillRect(widget.rect(), fill);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
}

}  // namespace

QString DescribeColour(QColor colour) {
  return QStringLiteral("красный %1, зелёный %2, синий %3, %4")
      .arg(colour.red())
      .arg(colour.green())
      .arg(colour.blue())
      .arg(colour.name(QColor::HexRgb).toUpper());
}

ColourSwatch::ColourSwatch(QColor fill, QWidget* parent) : QAbstractButton(parent), fill_(fill) {
  setFocusPolicy(Qt::NoFocus);
  setAccessibleDescription(DescribeColour(fill_));
  // The press action of assistive software clicks the button a moment
  // later; the dialog it opens then runs after the action has returned.
  connect(this, &QAbstractButton::clicked, this, &ColourSwatch::Pressed);
}

void ColourSwatch::SetFill(QColor fill) {
  fill_ = fill;
  setAccessibleDescription(DescribeColour(fill_));
  repaint();
}

void ColourSwatch::paintEvent(QPaintEvent* /*event*/) { PaintSwatch(*this, fill_); }

// Any mouse button reports the press at once. The button's own press
// handling is left out, so that the release adds no click.
void ColourSwatch::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit Pressed();
}

ColourPreview::ColourPreview(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
  setAccessibleDescription(DescribeColour(fill_));
}

void ColourPreview::SetFill(QColor fill) {
  fill_ = fill;
  setAccessibleDescription(DescribeColour(fill_));
  repaint();
}

void ColourPreview::paintEvent(QPaintEvent* /*event*/) { PaintSwatch(*this, fill_); }

}  // namespace brindex
