#pragma once
// A horizontal slider whose keys step by its increment while the mouse and
// the code may set any whole value in its range.

#include <QSlider>

namespace brindex {

class Slider : public QSlider {
  Q_OBJECT

 public:
  Slider(int maximum, int increment, int initial, QWidget* parent = nullptr);
};

}  // namespace brindex
