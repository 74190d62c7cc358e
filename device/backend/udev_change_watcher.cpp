#include "device/backend/udev_change_watcher.h"

#include <libudev.h>

#include <QSocketNotifier>

namespace brindex {

UdevChangeWatcher::UdevChangeWatcher() = default;

UdevChangeWatcher::~UdevChangeWatcher() {
  notifier_.reset();
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
}

void UdevChangeWatcher::Start(std::function<void()> on_change) {
  if (monitor_ != nullptr) return;
  on_change_ = std::move(on_change);
  udev_ = udev_new();
  if (udev_ == nullptr) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (monitor_ == nullptr) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { DrainAndNotify(); });
}

void UdevChangeWatcher::DrainAndNotify() {
  // The socket is non-blocking: take every queued event, so that a burst
  // (a device and its parents) costs one scan, not one per event.
  bool changed = false;
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    changed = true;
    udev_device_unref(device);
  }
  if (changed && on_change_) on_change_();
}

}  // namespace brindex
