#pragma once
// A HID backend on a computer with no HID devices at all.

#include "device/hid_backend.h"

namespace brindex::testing {

class NoDevicesBackend : public HidBackend {
 public:
  std::vector<HidDeviceEntry> ListDevices() override { return {}; }
  std::unique_ptr<HidConnection> Open(const std::string& /*path*/, std::string& error) override {
    error = "No such device";
    return nullptr;
  }
  void WatchChanges(std::function<void()> /*on_change*/) override {}
};

}  // namespace brindex::testing
