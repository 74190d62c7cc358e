#pragma once
// The HID backend on Windows, over hidapi. Device-change notices come from
// the window system, which hidapi does not cover. hidapi 0.13 gives no
// report descriptor there: every device
// is taken as unnumbered with 64-byte input reports, which is the
// controller's layout.

#include <memory>
#include <string>

#include "device/backend/device_change_watcher.h"

namespace brindex {

class HidapiBackend : public WatchedHidBackend {
 public:
  explicit HidapiBackend(std::unique_ptr<DeviceChangeWatcher> watcher);

  HidDeviceListing ListDevices() override;
  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override;
};

}  // namespace brindex
