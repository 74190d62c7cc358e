#pragma once
// Ends the window when another X client destroys it (XDestroyWindow, as
// `xdotool windowclose` does). The toolkit does not notice its window going
// that way: the program would run on with nothing on the screen, holding the
// controller. The window is closed instead, as by its close box, which ends
// the program the usual way. On other platforms, Wayland among them (where
// no other client can end the program's window), it does nothing.

#include <QAbstractNativeEventFilter>

class QWidget;

namespace brindex {

class WindowLossWatch : public QAbstractNativeEventFilter {
 public:
  explicit WindowLossWatch(QWidget& window);
  ~WindowLossWatch() override;
  WindowLossWatch(const WindowLossWatch&) = delete;
  WindowLossWatch& operator=(const WindowLossWatch&) = delete;

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  QWidget& window_;
};

}  // namespace brindex
