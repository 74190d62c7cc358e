/*
 * Joins the backend interface to the hidraw functions: listing and opening are passed straight on,
 * and the change watcher is handed over to the base class, which owns it from then on.
 */
#include "device/backend/linux/hidraw_backend.h"

#include <utility>

#include "device/backend/linux/hidraw_connection.h"
#include "device/backend/linux/hidraw_device_lister.h"

namespace brindex {

HidrawBackend::HidrawBackend(std::unique_ptr<DeviceChangeWatcher> watcher) : WatchedHidBackend(std::move(watcher)) {}

HidDeviceListing HidrawBackend::ListDevices() { return ListHidrawDevices(); }

std::unique_ptr<HidConnection> HidrawBackend::Open(const std::string& path, OpenFailure& failure) {
  return HidrawConnection::Open(path, failure);
}

}  // namespace brindex
