/*
 * Qt's event loop runs the callback on each timer tick, whether or not a device changed.
 */
#include "device/backend/timer_change_watcher.h"

namespace brindex {

void TimerChangeWatcher::Start(std::function<void()> on_change) {
  QObject::connect(&timer_, &QTimer::timeout, std::move(on_change));
  timer_.start(1500);
}

}  // namespace brindex
