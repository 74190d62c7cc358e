#pragma once
// What the device commands share: choosing and opening the controller,
// reading its settings, writing them and checking what it kept. Failures are
// reported on the console here, so each step gives the exit code to end with.

#include <optional>
#include <string>

#include "commands.h"
#include "controller_access.h"
#include "exit_codes.h"
#include "protocol/settings_report.h"
#include "protocol/settings_values.h"

namespace brindex::ctl {

// The message prefix, as on every line brindexctl writes to standard error.
inline constexpr const char* kProgram = "brindexctl: ";

// Says that the HID devices could not be listed, and gives the exit code.
ExitCode ListingFailed(const std::string& reason, Console& console);

class ControllerSession {
 public:
  ControllerSession(HidBackend& backend, const DeviceOptions& options, Console& console);

  // Picks the controller and opens it: the one named by --device, else, as
  // the window binds, the first recognised one that opens. A controller is
  // opened only on the plug that was listed: when its node has meanwhile
  // been given to another device, nothing is sent there. On failure
  // returns the exit code, having said why.
  std::optional<ExitCode> Open();

  const ControllerEntry& controller() const { return entry_; }

  // Sends the read request and decodes the answer into `values`.
  std::optional<ExitCode> ReadSettings(SettingsValues& values);

  // Sends the write command for `values`; then, when verifying, reads the
  // settings back and names every field that the controller did not keep.
  std::optional<ExitCode> WriteSettings(const SettingsValues& values);

 private:
  // Says why `controller` could not be opened; gives its exit code.
  ExitCode OpenFailed(const ControllerEntry& controller, const OpenFailure& failure);
  std::optional<ExitCode> AwaitSettings(std::vector<std::uint8_t>& data, const char* what);
  std::optional<ExitCode> Verify(const SettingsValues& written, const ReportBytes& sent);

  HidBackend& backend_;
  const DeviceOptions& options_;
  Console& console_;
  ControllerEntry entry_;
  std::optional<ControllerChannel> channel_;
};

}  // namespace brindex::ctl
