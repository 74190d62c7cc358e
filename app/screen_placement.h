#pragma once
// Keeps the window on the screen. The design asks for one position and size
// whatever the screen; on a small screen, or with large text, that puts part
// or all of the window out of reach, and window managers keep a position that
// the program asks for.

#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

namespace brindex {

// Where a window's frame goes: as asked when the whole frame lies within
// `available`; otherwise no larger than `available` and moved into it by the
// shortest way. An empty `available` (nothing known of the screen) keeps it.
QRect FitFrame(const QRect& frame, const QRect& available);

// Fits the window's frame to the available area of its screen when it is
// first shown, and once more when the window manager's frame around it
// becomes known, which it is not before the window is mapped. Afterwards the
// window goes wherever the user puts it.
// On Wayland the compositor alone places windows, and a program learns
// neither where its window is nor which parts of the screen panels take:
// there only the size is fitted, to the screen that the window is shown on,
// as the compositor does not shrink a window that the screen cannot hold.
class ScreenPlacement : public QObject {
 public:
  explicit ScreenPlacement(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void FitSize(const QMargins& margins);

  QWidget& window_;
  bool shown_ = false;
  bool framed_ = false;
  std::optional<QRect> placed_;  // the area inside the frame, as last put
};

}  // namespace brindex
