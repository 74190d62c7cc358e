#pragma once
// The wheel steps a control only while it has the keyboard focus: over a
// control the user is not editing, it goes on to the control's parent (the
// window scrolls, a dialog does nothing) and gives the control no focus.

#include <QWheelEvent>
#include <QWidget>

#include <type_traits>
#include <utility>

namespace brindex {

template <class Control>
class WheelWithFocus : public Control {
 public:
  template <class... Args>
    requires std::is_constructible_v<Control, Args...>
  explicit WheelWithFocus(Args&&... args) : Control(std::forward<Args>(args)...) {
    // The toolkit's default for spin boxes lets the wheel take the focus.
    this->setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    if (this->hasFocus()) {
      Control::wheelEvent(event);
    } else {
      event->ignore();
    }
  }
};

}  // namespace brindex
