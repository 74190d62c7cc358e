#include "slider.h"

#include <QWheelEvent>

namespace brindex {

Slider::Slider(const Setting& setting, QWidget* parent) : QSlider(Qt::Horizontal, parent), shown_(setting) {
  setRange(setting.min, setting.max);
  setSingleStep(setting.step);
  setPageStep(setting.step);
  setTickInterval(setting.step);
  setTickPosition(QSlider::TicksBelow);
  setTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setValue(static_cast<int>(InitialValue(setting)));
}

void Slider::wheelEvent(QWheelEvent* event) {
  if (hasFocus()) {
    QSlider::wheelEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace brindex
