#pragma once
// One open handle on a Linux hidraw node, talking to the kernel directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "device/backend/report_descriptor.h"
#include "device/hid_backend.h"

namespace brindex {

class HidrawConnection : public HidConnection {
 public:
  // Opens the node at `path` for reading and writing and asks the device
  // behind the handle for its report descriptor and its identity. Null on
  // failure (including a node that is no hidraw device, or whose device went
  // right after open()), with strerror's text of the system's error and its
  // kind in `failure`: access denied (which the window and brindexctl answer
  // with the udev rule's hint), gone, or other.
  static std::unique_ptr<HidrawConnection> Open(const std::string& path, OpenFailure& failure);

  ~HidrawConnection() override;
  HidrawConnection(const HidrawConnection&) = delete;
  HidrawConnection& operator=(const HidrawConnection&) = delete;

  // A negative timeout waits without limit. A signal that interrupts the
  // wait counts as a time-out: nothing was read, and the device is still
  // there.
  int Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) override;

  // Writes the report as given, byte 0 the report ID (0 when the device
  // numbers no reports), as hidraw takes it.
  int Write(const std::uint8_t* data, std::size_t length) override;

  // flock() on the node's handle: every open of the node meets the same
  // lock, whichever path or process opened it.
  bool TryLockAgainstCompanions() override;

  std::string Identity() const override { return identity_; }
  bool UsesNumberedReports() const override { return layout_.numbered; }
  std::size_t InputReportLength() const override { return layout_.length; }

 private:
  HidrawConnection(int fd, InputReportLayout layout, std::string identity)
      : fd_(fd), layout_(layout), identity_(std::move(identity)) {}

  int fd_;
  InputReportLayout layout_;
  std::string identity_;
};

}  // namespace brindex
