#include "device/hid_device.h"

#include <utility>

#include "device/hid_read_thread.h"

namespace brindex {

HidDevice::HidDevice(const HidDeviceEntry& entry, int sleep_time_ms)
    : path_(entry.path),
      product_(entry.product.substr(0, kMaxProductUnits)),
      identity_(entry.identity),
      sleep_time_ms_(sleep_time_ms) {}

HidDevice::~HidDevice() = default;

bool HidDevice::Write(const std::uint8_t* data, std::size_t length) {
  if (removed_ || lost_ || !write_handle_ || data == nullptr) return false;
  const int result = write_handle_->Write(data, length);
  // A report goes out whole or not at all: any other count is a failure.
  return result >= 0 && static_cast<std::size_t>(result) == length;
}

void HidDevice::MarkRemoved(LayerKey /*key*/) {
  removed_ = true;
  write_handle_.reset();
  if (reading_) reading_->RequestStop();
}

void HidDevice::MarkCheckedOut(LayerKey /*key*/, std::unique_ptr<HidConnection> write_handle,
                               std::unique_ptr<HidReadThread> reading) {
  checked_out_ = true;
  write_handle_ = std::move(write_handle);
  reading_ = std::move(reading);
}

void HidDevice::ReleaseEndedReading(LayerKey /*key*/) { reading_.reset(); }

}  // namespace brindex
