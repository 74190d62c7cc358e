#include "device/backend/hidraw_backend.h"

#include <optional>
#include <utility>

#include "device/backend/hidraw_connection.h"
#include "device/backend/hidraw_descriptor_reader.h"
#include "device/backend/hidraw_device_lister.h"
#include "device/backend/hidraw_identity.h"
#include "device/backend/report_descriptor.h"

namespace brindex {
namespace {

// A descriptor that cannot be read or trusted, or that declares no input
// report, leaves the controller's own layout.
InputReportLayout LayoutFrom(const std::optional<std::vector<std::uint8_t>>& descriptor) {
  std::optional<InputReportLayout> layout;
  if (descriptor) layout = ParseInputReportLayout(*descriptor);
  const std::size_t id_bytes = layout && layout->numbered ? 1 : 0;
  if (!layout || layout->length <= id_bytes) return InputReportLayout{false, kControllerInputReportLength};
  return *layout;
}

}  // namespace

HidrawBackend::HidrawBackend(std::unique_ptr<DeviceChangeWatcher> watcher) : watcher_(std::move(watcher)) {}

std::vector<HidDeviceEntry> HidrawBackend::ListDevices() {
  std::vector<HidDeviceEntry> entries = ListHidrawDevices();
  // Read after the listing: for the product string listed to belong to
  // another plug than this identity, a device would have to go and the next
  // take its node within this one scan, where a USB device alone needs some
  // 100 ms after plugging before it is set up.
  for (auto& entry : entries) entry.identity = IdentityAt(entry.path);
  return entries;
}

std::unique_ptr<HidConnection> HidrawBackend::Open(const std::string& path, std::string& error) {
  return HidrawConnection::Open(path, LayoutFrom(ReadHidrawReportDescriptor(path)), error);
}

std::string HidrawBackend::IdentityAt(const std::string& path) { return ReadHidrawIdentity(path); }

void HidrawBackend::WatchChanges(std::function<void()> on_change) {
  if (watcher_) watcher_->Start(std::move(on_change));
}

}  // namespace brindex
