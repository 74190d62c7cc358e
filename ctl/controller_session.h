#pragma once
// What the device commands share: choosing and opening the controller,
// reading its settings, writing them and checking what it kept. Failures are
// reported on the console here, so each step gives the exit code to end with.

#include <optional>
#include <string>

#include "commands.h"
#include "controller_access.h"
#include "exit_codes.h"
#include "held_settings.h"
#include "protocol/settings_report.h"
#include "protocol/settings_values.h"

namespace brindex::ctl {

// The message prefix, as on every line brindexctl writes to standard error.
inline constexpr const char* kProgram = "brindexctl: ";
// Said when no recognised controller is listed.
inline constexpr const char* kNoControllerFound = "no controller found";

// Names on the standard error each setting that the controller holds
// otherwise than its value as read says.
void SayLimited(const HeldSettings& held, Console& console);

// Says that the HID devices could not be listed, and gives the exit code.
ExitCode ListingFailed(const std::string& reason, Console& console);

class ControllerSession {
 public:
  ControllerSession(HidBackend& backend, const DeviceOptions& options, Console& console);

  // Picks the controller and opens it: the one named by --device, else, as
  // the window binds, the first recognised one that opens. A controller is
  // opened only on the plug that was listed: when its node has meanwhile
  // been given to another device, nothing is sent there. Then takes the
  // lock that brindexctl processes share on it, held until the session
  // ends, so that no two of them interleave on one controller. On failure
  // returns the exit code, having said why.
  std::optional<ExitCode> Open();

  const ControllerEntry& controller() const { return entry_; }

  // Sends the read request, having dropped what the controller sent
  // before it, and takes the answer.
  std::optional<ExitCode> ReadSettings(HeldSettings& held);

  // Sends the write command for `values`; then, when verifying, reads the
  // settings back and names every field that the controller did not keep.
  std::optional<ExitCode> WriteSettings(const SettingsValues& values);

 private:
  // Says why `controller` could not be opened; gives its exit code.
  ExitCode OpenFailed(const ControllerEntry& controller, const OpenFailure& failure);
  // `reading_back`: after a write, whose settings are then unverified.
  std::optional<ExitCode> RequestSettings(bool reading_back);
  std::optional<ExitCode> AnswerFailed(const Answer& answer, bool reading_back);
  std::optional<ExitCode> Verify(const SettingsValues& written, const ReportBytes& sent);

  HidBackend& backend_;
  const DeviceOptions& options_;
  Console& console_;
  ControllerEntry entry_;
  std::optional<ControllerChannel> channel_;
};

}  // namespace brindex::ctl
