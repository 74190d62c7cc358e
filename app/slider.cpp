#include "slider.h"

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

}  // namespace brindex
