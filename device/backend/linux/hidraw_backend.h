#pragma once
// The HID backend on Linux: the kernel's hidraw interface, used directly.
// Devices are listed through libudev and their nodes opened, read and
// written with the kernel's own calls; each open handle asks its device for
// its report descriptor and identity.

#include <memory>
#include <string>

#include "device/backend/device_change_watcher.h"

namespace brindex {

class HidrawBackend : public WatchedHidBackend {
 public:
  explicit HidrawBackend(std::unique_ptr<DeviceChangeWatcher> watcher);

  HidDeviceListing ListDevices() override;
  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override;
};

}  // namespace brindex
