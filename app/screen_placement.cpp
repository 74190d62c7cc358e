#include "screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace brindex {

QRect FitFrame(const QRect& frame, const QRect& available) {
  if (available.isEmpty() || available.contains(frame)) return frame;
  const QSize size = frame.size().boundedTo(available.size());
  const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
  const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
  return {QPoint(left, top), size};
}

namespace {

// The frame as the windowing system has it now (the widget's own record of
// its frame is only brought up to date by some events), or none while it is
// unknown. While a window manager builds its frame, the toolkit may report
// margins measured against a frame still smaller than the window, or the
// frame's size before the window's place in it: all at the right and bottom.
QMargins FrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
  const bool sound = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
  const bool placed_in_frame = margins.left() > 0 || margins.top() > 0;
  return sound && placed_in_frame ? margins : QMargins();
}

// Wayland leaves a window's place to the compositor, which ignores a place
// that the program asks for and tells it none: the window's geometry there
// says nothing of where it lies on the desktop.
bool ProgramPlacesWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

ScreenPlacement::ScreenPlacement(QWidget& window) : QObject(&window), window_(window) {
  window_.installEventFilter(this);
}

bool ScreenPlacement::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (!shown_) {
    // The first show comes before the window is mapped, so a window manager
    // sees the fitted place from the start.
    if (event->type() != QEvent::Show) return false;
    shown_ = true;
    Place();
    // A window manager's frame becomes known around the mapping, which the
    // window's exposure follows; a move or resize may tell it first.
    if (QWindow* handle = window_.windowHandle()) handle->installEventFilter(this);
    return false;
  }
  const QEvent::Type type = event->type();
  if (!framed_ && (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) &&
      !FrameMargins(window_).isNull()) {
    framed_ = true;
    Place();
  }
  return false;
}

void ScreenPlacement::Place() {
  if (window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QMargins margins = FrameMargins(window_);
  // Once shown, from where it was put then: the toolkit may report a passing
  // place while a window manager takes the window into its frame.
  if (!placed_) placed_ = window_.geometry();
  if (!ProgramPlacesWindows()) {
    FitSize(margins);
    return;
  }
  const QRect frame = placed_->marginsAdded(margins);
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = window_.screen();
  if (screen == nullptr) return;
  const QRect fitted = FitFrame(frame, screen->availableGeometry());
  if (fitted == frame) return;
  placed_ = fitted.marginsRemoved(margins);
  window_.setGeometry(*placed_);
}

void ScreenPlacement::FitSize(const QMargins& margins) {
  const QScreen* screen = window_.screen();
  if (screen == nullptr || screen->availableGeometry().isEmpty()) return;
  const QSize frame = placed_->marginsAdded(margins).size();
  const QSize fitted = frame.boundedTo(screen->availableGeometry().size());
  if (fitted == frame) return;
  placed_->setSize(fitted.shrunkBy(margins));
  window_.resize(placed_->size());
}

}  // namespace brindex
