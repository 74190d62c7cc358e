#include "device/backend/linux/udev_change_watcher.h"

#include <libudev.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "device/backend/linux/udev_notice_drain.h"

namespace brindex {

UdevChangeWatcher::Source UdevChangeWatcher::SourceForThisSystem() {
  // udevd makes its control socket at start; libudev looks for it likewise.
  return access("/run/udev/control", F_OK) == 0 ? Source::kUdevd : Source::kKernel;
}

UdevChangeWatcher::UdevChangeWatcher(Source source) : source_(source) {}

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
  monitor_ = udev_monitor_new_from_netlink(udev_, source_ == Source::kUdevd ? "udev" : "kernel");
  if (monitor_ == nullptr) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
    return;
  }
  // The socket keeps its default receive buffer: a notice that overflows
  // it is still noticed (ENOBUFS), and costs one scan like any other.
  notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { DrainAndNotify(); });
}

void UdevChangeWatcher::DrainAndNotify() {
  // The socket is non-blocking: take every queued event, so that a burst
  // (a device and its parents) costs one scan, not one per event.
  const bool changed = DrainNotices([this] { return udev_monitor_receive_device(monitor_); }, udev_device_unref);
  if (changed && on_change_) on_change_();
}

}  // namespace brindex
