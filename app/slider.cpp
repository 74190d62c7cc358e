#include "slider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace brindex {

Slider::Slider(const Setting& setting, QWidget* parent) : WheelWithFocus(Qt::Horizontal, parent), shown_(setting) {
  setRange(setting.min, setting.max);
  setSingleStep(setting.step);
  setPageStep(setting.step);
  setTickInterval(setting.step);
  setTickPosition(QSlider::TicksBelow);
  setTracking(true);
  setValue(static_cast<int>(InitialValue(setting)));
}

// The styles draw the ruler at the bottom of the slider's box, however far
// below the groove that lies, with lines of one logical pixel that the
// device rounds to one width or another from tick to tick at a fractional
// scale. The style draws the groove and the handle here; the ruler is drawn
// in whole device pixels.
void Slider::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);

  if (tickPosition() == QSlider::NoTicks || maximum() <= minimum()) return;
  const int interval = tickInterval() > 0 ? tickInterval() : std::max(1, singleStep());
  const qreal ratio = devicePixelRatioF();
  // In device pixels: a tick a little below the handle, a third of a line long.
  const int tick_width = std::max(1, qRound(ratio));
  const int top = qRound((handle.bottom() + 1 + fontMetrics().height() / 6.0) * ratio);
  const int length = std::max(2, qRound(fontMetrics().height() / 3.0 * ratio));
  // Where the handle's middle lies at each value.
  const qreal first = rect().left() + handle.width() / 2.0;
  const qreal span = rect().width() - handle.width();
  painter.scale(1 / ratio, 1 / ratio);
  const QColor colour = option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  for (int value = minimum(); value <= maximum(); value += interval) {
    const qreal share = static_cast<qreal>(value - minimum()) / (maximum() - minimum());
    const qreal middle = first + span * (option.upsideDown ? 1 - share : share);
    painter.fillRect(QRect(qRound(middle * ratio - tick_width / 2.0), top, tick_width, length), colour);
    // The last tick marks the maximum, whether or not the steps reach it.
    if (value < maximum() && maximum() - value < interval) value = maximum() - interval;
  }
}

}  // namespace brindex
