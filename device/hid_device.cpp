#include "device/hid_device.h"

#include <utility>

#include "device/hid_read_thread.h"

namespace brindex {

HidDevice::HidDevice(HidBackend& backend, const HidDeviceEntry& entry)
    : backend_(backend), path_(entry.path), product_(entry.product.substr(0, kMaxProductUnits)) {}

HidDevice::~HidDevice() = default;

bool HidDevice::Write(const std::uint8_t* data, std::size_t length, std::size_t& written) {
  written = 0;
  // A lost object's path may already name another device.
  if (removed_ || lost_ || data == nullptr) return false;
  if (!write_handle_) {
    std::string error;
    write_handle_ = backend_.Open(path_, error);
    if (!write_handle_) return false;
  }
  const int result = write_handle_->Write(data, length);
  if (result < 0) return false;
  written = static_cast<std::size_t>(result);
  return true;
}

void HidDevice::MarkRemoved() {
  removed_ = true;
  write_handle_.reset();
  if (reading_) reading_->RequestStop();
}

void HidDevice::MarkCheckedOut(std::unique_ptr<HidReadThread> reading) {
  checked_out_ = true;
  reading_ = std::move(reading);
}

}  // namespace brindex
