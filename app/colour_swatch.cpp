#include "colour_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace brindex {

ColourSwatch::ColourSwatch(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
  setFocusPolicy(Qt::NoFocus);
}

void ColourSwatch::SetFill(QColor fill) {
  fill_ = fill;
  repaint();
}

void ColourSwatch::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), fill_);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit Pressed();
}

}  // namespace brindex
