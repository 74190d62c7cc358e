#pragma once
// Keeps the window on the screen. The design asks for one position and size
// whatever the screen; on a small screen, or with large text, that puts part
// or all of the window out of reach, and window managers keep a position that
// the program asks for.

#include <QObject>
#include <QRect>

#include <optional>

class QScrollArea;
class QWidget;

namespace brindex {

// Where a window's frame goes: as asked when the whole frame lies within
// `available`; otherwise no larger than `available` and moved into it by the
// shortest way. An empty `available` (nothing known of the screen) keeps it.
QRect FitFrame(const QRect& frame, const QRect& available);

// The size inside the frame for contents of `content` in a scroll area whose
// scroll bars are `bar` wide, within `room` (nothing known of it when empty),
// in logical pixels at the device pixel ratio `ratio`:
// - the contents' size where the room holds it;
// - where it does not, the window scrolls one way only when it can: as tall
//   as the room and wider by the bar, or as wide and taller by it, so that
//   the bar takes no part of the contents and the other bar never shows;
// - a whole number of the resize steps that the toolkit gives the window
//   manager at this ratio (two device pixels at 1.5), rounded up where the
//   room allows: a window manager rounds a size down to whole steps, which
//   would leave the window a pixel short of its contents, scrolling both
//   ways.
QSize FitClient(const QSize& content, int bar, const QSize& room, qreal ratio);

// Fits the window's frame to the available area of its screen when it is
// first shown, and once more when the window manager's frame around it
// becomes known, which it is not before the window is mapped. Afterwards the
// window goes wherever the user puts it.
// On Wayland the compositor alone places windows, and a program learns
// neither where its window is nor which parts of the screen panels take:
// there only the size is fitted, to the screen that the window is shown on,
// as the compositor does not shrink a window that the screen cannot hold.
// The window's size follows FitClient for the contents of `scroll`.
class ScreenPlacement : public QObject {
 public:
  ScreenPlacement(QWidget& window, const QScrollArea& scroll);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  QWidget& window_;
  const QScrollArea& scroll_;
  bool shown_ = false;
  bool framed_ = false;
  std::optional<QRect> placed_;  // the area inside the frame, as last put
};

}  // namespace brindex
