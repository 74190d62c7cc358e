#pragma once
// Device-change notices where the system gives none we use: a rescan every
// 1.5 seconds.

#include <QTimer>

#include <functional>

#include "device/backend/device_change_watcher.h"

namespace brindex {

class TimerChangeWatcher : public DeviceChangeWatcher {
 public:
  void Start(std::function<void()> on_change) override;

 private:
  QTimer timer_;
};

}  // namespace brindex
