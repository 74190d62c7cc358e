#pragma once
// brindexctl's access to controllers over the HID backend: finding the
// recognised ones, opening one, sending a report and waiting for its answer.
// Everything runs on the calling thread; there is no event loop to serve.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "held_settings.h"
#include "protocol/settings_report.h"

namespace brindex::ctl {

struct ControllerEntry {
  std::string path;
  std::string product;  // UTF-8
  bool photo_sensor = false;
  // The plug listed at `path` (HidDeviceEntry::identity): the controller is
  // opened only while the path still names it.
  std::string identity;
};

// The recognised controllers among the HID devices, in the system's order;
// nothing, with the system's reason in `failure`, when the devices could not
// be listed.
std::optional<std::vector<ControllerEntry>> RecognisedControllers(HidBackend& backend, std::string& failure);

struct Answer {
  enum class Status { kAnswer, kTimeout, kReadError };
  Status status = Status::kTimeout;
  HeldSettings held;               // kAnswer: what it carries
  std::string error;               // kReadError: the system's text
  int skipped = 0;                 // shorter reports passed over
};

// One open controller.
class ControllerChannel {
 public:
  ControllerChannel(std::unique_ptr<HidConnection> connection, std::string path);

  const std::string& path() const { return path_; }

  // Drops what the controller sent before now, so that an answer to
  // somebody else's request that is still queued is not taken for ours.
  void DropPendingReports();

  // Writes all 65 bytes as one output report.
  bool Send(const ReportBytes& report);

  // Waits until `deadline` for the next input report with at least the
  // answer's 32 data bytes; shorter reports are skipped.
  using Deadline = std::chrono::steady_clock::time_point;
  Answer AwaitAnswer(Deadline deadline);

  // Takes the lock that brindexctl processes share on the controller,
  // waiting until `deadline` while another one holds it.
  bool LockAgainstCompanions(Deadline deadline);

 private:
  std::unique_ptr<HidConnection> connection_;
  std::string path_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace brindex::ctl
