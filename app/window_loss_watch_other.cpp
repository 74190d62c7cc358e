// Where the windowing system gives no other program a way to destroy the
// window, there is nothing to watch.

#include "window_loss_watch.h"

namespace brindex {

WindowLossWatch::WindowLossWatch(QWidget& window) : window_(window) {}

WindowLossWatch::~WindowLossWatch() = default;

bool WindowLossWatch::nativeEventFilter(const QByteArray& /*event_type*/, void* /*message*/, qintptr* /*result*/) {
  return false;
}

}  // namespace brindex
