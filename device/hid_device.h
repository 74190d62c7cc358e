#pragma once
// One HID device interface as the HID access layer keeps it in its list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "device/hid_backend.h"

namespace brindex {

class HidReadThread;

class HidDevice {
 public:
  static constexpr int kDefaultSleepTimeMs = 100;

  HidDevice(HidBackend& backend, const HidDeviceEntry& entry);
  // Stops the reading thread, if any, and closes every handle.
  ~HidDevice();

  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  const std::string& Path() const { return path_; }
  // The USB product string as listed when the device arrived; kept after
  // its removal, empty when it could not be read.
  const std::u16string& ProductString() const { return product_; }
  bool IsPluggedIn() const { return !removed_; }
  bool IsCheckedOut() const { return checked_out_; }

  // Writes one output report (byte 0 the report ID) through the device's
  // own handle, opened on the first write, and returns when the write has
  // completed. Fails once the device has been removed or its reading has
  // found it gone. UI thread only.
  bool Write(const std::uint8_t* data, std::size_t length, std::size_t& written);

 private:
  friend class HidDeviceController;

  // Closes the write handle and ends the reading; every later read or write
  // on this object fails.
  void MarkRemoved();
  void MarkCheckedOut(std::unique_ptr<HidReadThread> reading);
  // Set from the reading thread's lost event: the handle died, so the next
  // scan treats the object as gone even if its path is listed again.
  void MarkLost() { lost_ = true; }
  bool IsLost() const { return lost_; }

  HidBackend& backend_;
  std::string path_;
  std::u16string product_;
  bool removed_ = false;
  bool checked_out_ = false;
  bool lost_ = false;
  // The reading thread's read slice and its pause after a failed read.
  int sleep_time_ms_ = kDefaultSleepTimeMs;
  std::unique_ptr<HidConnection> write_handle_;
  std::unique_ptr<HidReadThread> reading_;
};

}  // namespace brindex
