#pragma once
// Device-change notices on Linux: a libudev monitor on the "hidraw"
// subsystem, its socket watched from the Qt event loop.

#include <functional>
#include <memory>

#include "device/backend/device_change_watcher.h"

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace brindex {

class UdevChangeWatcher : public DeviceChangeWatcher {
 public:
  UdevChangeWatcher();
  ~UdevChangeWatcher() override;
  UdevChangeWatcher(const UdevChangeWatcher&) = delete;
  UdevChangeWatcher& operator=(const UdevChangeWatcher&) = delete;

  // Opens the monitor; from then on every burst of hidraw events that the
  // event loop sees gives one call of `on_change`. Without udev (no netlink
  // socket) no notices come.
  void Start(std::function<void()> on_change) override;

 private:
  void DrainAndNotify();

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> on_change_;
};

}  // namespace brindex
