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

  // `sleep_time_ms` is the read slice of its reading thread, once lent.
  HidDevice(const HidDeviceEntry& entry, int sleep_time_ms);
  // Stops the reading thread, if any, and closes every handle.
  ~HidDevice();

  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  const std::string& Path() const { return path_; }
  // Which plug at the path this object stands for; see HidDeviceEntry.
  const std::string& Identity() const { return identity_; }
  // The USB product string as listed when the device arrived; kept after
  // its removal, empty when it could not be read.
  const std::u16string& ProductString() const { return product_; }
  bool IsPluggedIn() const { return !removed_; }
  bool IsCheckedOut() const { return checked_out_; }

  // Writes one output report (byte 0 the report ID) through the handle
  // opened at check-out, and returns when the write has completed. Fails
  // when fewer or more bytes than `length` went out, when the object is not
  // checked out, once the device has been removed, or once its reading has
  // found it gone. Nothing is opened by path here: the path may already name
  // another device. UI thread only.
  bool Write(const std::uint8_t* data, std::size_t length);

 // What the HID access layer alone does to its objects; only the layer can
  // make the key.
  class LayerKey {
    friend class HidDeviceController;
    LayerKey() = default;
  };

  // Closes the write handle and ends the reading; every later read or write
  // on this object fails.
  void MarkRemoved(LayerKey);
  void MarkCheckedOut(LayerKey, std::unique_ptr<HidConnection> write_handle, std::unique_ptr<HidReadThread> reading);
  // Joins the reading thread, which has ended, and frees it.
  void ReleaseEndedReading(LayerKey);
  // Set from the reading thread's lost event: the handle died, so the next
  // scan treats the object as gone even if its path is listed again.
  void MarkLost(LayerKey) { lost_ = true; }
  bool IsLost() const { return lost_; }
  // The reading thread's read slice and its pause after a failed read, for
  // reading that starts later.
  int SleepTimeMs() const { return sleep_time_ms_; }
  void SetSleepTimeMs(LayerKey, int milliseconds) { sleep_time_ms_ = milliseconds; }

 private:
  std::string path_;
  std::u16string product_;
  std::string identity_;
  bool removed_ = false;
  bool checked_out_ = false;
  bool lost_ = false;
  // The reading thread's read slice and its pause after a failed read.
  int sleep_time_ms_;
  std::unique_ptr<HidConnection> write_handle_;
  std::unique_ptr<HidReadThread> reading_;
};

}  // namespace brindex
