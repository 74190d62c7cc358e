#include "slider.h"

namespace brindex {

Slider::Slider(int maximum, int increment, int initial, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, maximum);
  setSingleStep(increment);
  setPageStep(increment);
  setTickInterval(increment);
  setTickPosition(QSlider::TicksBelow);
  setTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setValue(initial);
}

}  // namespace brindex
