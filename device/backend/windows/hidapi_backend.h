#pragma once
// The HID backend on Windows, over hidapi. Device-change notices come from
// the window system, which hidapi does not cover. hidapi 0.13 gives no
// report descriptor there: every device
// is taken as unnumbered with 64-byte input reports, which is the
// controller's layout.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/backend/device_change_watcher.h"
#include "device/hid_backend.h"

namespace brindex {

class HidapiBackend : public HidBackend {
 public:
  explicit HidapiBackend(std::unique_ptr<DeviceChangeWatcher> watcher);

  HidDeviceListing ListDevices() override;
  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override;
  void WatchChanges(std::function<void()> on_change) override;

 private:
  std::unique_ptr<DeviceChangeWatcher> watcher_;
};

}  // namespace brindex
