#pragma once
// The HID backend on Linux: the kernel's hidraw interface, used directly.
// Devices are listed through libudev, their report descriptors and
// identities read from sysfs, and their nodes opened, read and written as
// hidapi's hidraw backend does. hidapi 0.13.1 itself is not used here: both
// its listing and its open crash when a device goes at the wrong moment.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/backend/device_change_watcher.h"
#include "device/hid_backend.h"

namespace brindex {

class HidrawBackend : public HidBackend {
 public:
  explicit HidrawBackend(std::unique_ptr<DeviceChangeWatcher> watcher);

  std::vector<HidDeviceEntry> ListDevices() override;
  std::unique_ptr<HidConnection> Open(const std::string& path, std::string& error) override;
  std::string IdentityAt(const std::string& path) override;
  void WatchChanges(std::function<void()> on_change) override;

 private:
  std::unique_ptr<DeviceChangeWatcher> watcher_;
};

}  // namespace brindex
