/*
 * Paints one clickable cell from its checked state, focus and colour, and renews its accessible
 * description whenever the colour is set.
 */
#include "colour_cell.h"

#include <QPainter>

#include "colour_swatch.h"

namespace brindex {

ColourCell::ColourCell(std::optional<QColor> colour, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
  setCheckable(true);
  Describe();
}

void ColourCell::SetColour(std::optional<QColor> colour) {
  colour_ = colour;
  Describe();
  update();
}

void ColourCell::Describe() {
  setAccessibleDescription(colour_ ? DescribeColour(*colour_) : QStringLiteral("пусто"));
}

QSize ColourCell::sizeHint() const {
  // A font 18 pixels high gives a side of 24 and a cell of 32 by 24.
  const int side = fontMetrics().height() + 6;
  return {side + side / 3, side};
}

void ColourCell::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // A one-pixel pen reaches one pixel past the rectangle's width and height, hence the shortened
  // frame. Counted from the edge, pixels 0 and 1 hold the ring, 2 the focus line, and the fill
  // starts at 3.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  if (isChecked()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.drawRect(frame);
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
  }
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(frame.adjusted(2, 2, -2, -2));
  }
  if (colour_) {
    PaintOutlinedFill(painter, rect().adjusted(3, 3, -3, -3), *colour_);
    return;
  }
  painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
  painter.drawRect(frame.adjusted(3, 3, -3, -3));
}

}  // namespace brindex
