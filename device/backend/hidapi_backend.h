#pragma once
// The HID backend over hidapi. Device-change notices and the report
// descriptor come from the platform, which hidapi 0.13 does not cover, and
// so may the listing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/backend/device_change_watcher.h"
#include "device/hid_backend.h"

namespace brindex {

// The report descriptor of the device at a hidapi path, or nothing when it
// cannot be read.
using ReportDescriptorReader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;

// Which plug the device at a hidapi path stands for (see HidDeviceEntry),
// or empty.
using DeviceIdentityReader = std::function<std::string(const std::string& path)>;

// The HID devices present, in the system's order, identities left empty.
using DeviceLister = std::function<std::vector<HidDeviceEntry>()>;

class HidapiBackend : public HidBackend {
 public:
  // Without `list_devices`, hidapi's own listing is taken.
  HidapiBackend(std::unique_ptr<DeviceChangeWatcher> watcher, ReportDescriptorReader read_descriptor,
                DeviceIdentityReader read_identity = nullptr, DeviceLister list_devices = nullptr);

  std::vector<HidDeviceEntry> ListDevices() override;
  std::unique_ptr<HidConnection> Open(const std::string& path, std::string& error) override;
  std::string IdentityAt(const std::string& path) override;
  void WatchChanges(std::function<void()> on_change) override;

 private:
  std::unique_ptr<DeviceChangeWatcher> watcher_;
  ReportDescriptorReader read_descriptor_;
  DeviceIdentityReader read_identity_;
  DeviceLister list_devices_;
};

// hidapi's wide product string as UTF-16, cut to at most `max_units` code
// units without splitting a surrogate pair. Where wchar_t is 32 bits, code
// points above U+FFFF become surrogate pairs and values that are no code
// point become U+FFFD.
std::u16string WideToUtf16(const wchar_t* text, std::size_t max_units);

}  // namespace brindex
