#pragma once
// A horizontal slider whose keys step by its increment while the mouse and
// the code may set any whole value in its range. Its ruler of ticks lies
// right below the handle, each tick a whole number of device pixels wide,
// the same for all.

#include <QSlider>

#include "protocol/setting_table.h"
#include "wheel_with_focus.h"

namespace brindex {

class Slider : public WheelWithFocus<QSlider> {
  Q_OBJECT

 public:
  // The slider of a whole-number setting: its range, its step as the
  // increment, opening at its initial value.
  explicit Slider(const Setting& setting, QWidget* parent = nullptr);

  // The setting that the slider shows.
  const Setting& ShownSetting() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Setting& shown_;
};

}  // namespace brindex
