#include "screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace brindex {
namespace {

// The toolkit scales a window's resize step of one pixel by the ratio and
// rounds it, whenever it scales at all.
int ResizeStep(qreal ratio) { return ratio == 1.0 ? 1 : std::max(1, qRound(ratio)); }

// The nearest length from `logical` whose device length is whole steps:
// upwards while within `limit` (none when 0 or less), else downwards.
int WholeSteps(int logical, int limit, qreal ratio) {
  const int step = ResizeStep(ratio);
  const auto whole = [&](int length) { return qRound(length * ratio) % step == 0; };
  if (step == 1) return logical;
  for (int up = logical; up < logical + 2 * step && (limit <= 0 || up <= limit); ++up) {
    if (whole(up)) return up;
  }
  for (int down = logical - 1; down > logical - 2 * step && down > 0; --down) {
    if (whole(down)) return down;
  }
  return logical;
}

}  // namespace

QSize FitClient(const QSize& content, int bar, const QSize& room, qreal ratio) {
  const int width_limit = room.isEmpty() ? 0 : room.width();
  const int height_limit = room.isEmpty() ? 0 : room.height();
  const auto within = [](int length, int limit) { return limit > 0 ? std::min(length, limit) : length; };
  int height = WholeSteps(within(content.height(), height_limit), height_limit, ratio);
  const bool scrolls_vertically = height < content.height();
  const int width =
      WholeSteps(within(content.width() + (scrolls_vertically ? bar : 0), width_limit), width_limit, ratio);
  if (width < content.width() && !scrolls_vertically) {
    height = WholeSteps(within(content.height() + bar, height_limit), height_limit, ratio);
  }
  return {width, height};
}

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

ScreenPlacement::ScreenPlacement(QWidget& window, const QScrollArea& scroll)
    : QObject(&window), window_(window), scroll_(scroll) {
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
  const bool places = ProgramPlacesWindows();
  const QScreen* screen = places ? QGuiApplication::screenAt(placed_->marginsAdded(margins).center()) : nullptr;
  if (screen == nullptr) screen = window_.screen();
  const qreal ratio = window_.devicePixelRatioF();
  QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  // At a ratio such as 1.5 the frame's margins reach the program rounded to
  // logical pixels, and a frame fitted to the edge may pass it by a device
  // pixel.
  if (!available.isEmpty() && ratio != qRound(ratio)) available.adjust(0, 0, -1, -1);
  const QSize room = available.isEmpty() ? QSize() : available.size().shrunkBy(margins);
  const QScrollBar* vertical = scroll_.verticalScrollBar();
  const int bar = vertical->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vertical);
  placed_->setSize(FitClient(scroll_.widget()->size(), bar, room, ratio));
  if (!places) {
    if (window_.size() != placed_->size()) window_.resize(placed_->size());
    return;
  }
  placed_ = FitFrame(placed_->marginsAdded(margins), available).marginsRemoved(margins);
  if (window_.geometry() != *placed_) window_.setGeometry(*placed_);
}

}  // namespace brindex
