#include "whole_frames.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include "design_scale.h"

namespace brindex {

WholeFrames::WholeFrames(QWidget& window) : QObject(&window), window_(window) { window_.installEventFilter(this); }

// The layout has placed the controls by the time the window's own filters
// see these events.
bool WholeFrames::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() != QEvent::Resize && event->type() != QEvent::LayoutRequest && event->type() != QEvent::Show) {
    return false;
  }
  const qreal ratio = window_.devicePixelRatioF();
  for (QWidget* control : window_.findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractSpinBox*>(control) == nullptr && qobject_cast<QPushButton*>(control) == nullptr) continue;
    const QRect whole = WithWholeDeviceSize(control->geometry(), ratio, false);
    if (whole != control->geometry()) control->setGeometry(whole);
  }
  return false;
}

}  // namespace brindex
