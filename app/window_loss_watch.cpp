#include "window_loss_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xcb.h>

namespace brindex {

WindowLossWatch::WindowLossWatch(QWidget& window) : window_(window) {
  // The same build runs on X and, natively, on Wayland; only X has such events.
  if (QCoreApplication::instance() != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
}

WindowLossWatch::~WindowLossWatch() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowLossWatch::nativeEventFilter(const QByteArray& event_type, void* message, qintptr* /*result*/) {
  if (event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  // Only a window that exists has an X id to compare; winId() would create one.
  if (!window_.testAttribute(Qt::WA_WState_Created) || destroyed->window != window_.internalWinId()) return false;
  // Closed after the toolkit has finished with this event.
  QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
  return false;
}

}  // namespace brindex
