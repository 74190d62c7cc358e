#include "controller_session.h"

#include <QByteArray>

#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "device/access_rule.h"
#include "device/listed_device_open.h"
#include "protocol/settings_conversion.h"
#include "setting_fields.h"

namespace brindex::ctl {
namespace {

// The setting's bytes in the report.
QByteArray WireBytes(const ReportBytes& report, const Setting& setting) {
  return QByteArray(reinterpret_cast<const char*>(report.data() + setting.report_position),
                    static_cast<qsizetype>(setting.report_width));
}

// Hex digits, a space between bytes: "2c 01".
std::string WireText(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

}  // namespace

ExitCode ListingFailed(const std::string& reason, Console& console) {
  console.err << kProgram << "cannot list the HID devices: " << reason << '\n';
  return kExitOsError;
}

ControllerSession::ControllerSession(HidBackend& backend, const DeviceOptions& options, Console& console)
    : backend_(backend), options_(options), console_(console) {}

std::optional<ExitCode> ControllerSession::Open() {
  std::string listing_failure;
  const std::optional<std::vector<ControllerEntry>> listed = RecognisedControllers(backend_, listing_failure);
  if (!listed) return ListingFailed(listing_failure, console_);
  std::vector<const ControllerEntry*> candidates;
  for (const ControllerEntry& controller : *listed) {
    if (options_.device.empty() || controller.path == options_.device) candidates.push_back(&controller);
  }
  if (candidates.empty()) {
    if (options_.device.empty()) {
      console_.err << kProgram << kNoControllerFound << '\n';
    } else {
      console_.err << kProgram << "no controller at " << options_.device << " (see brindexctl list)\n";
    }
    return kExitUnavailable;
  }

  // The failures are told only when no controller opens, as the window
  // shows none once it has bound one.
  std::vector<std::pair<const ControllerEntry*, OpenFailure>> failures;
  for (const ControllerEntry* candidate : candidates) {
    OpenFailure failure;
    std::unique_ptr<HidConnection> connection =
        OpenListedDevice(backend_, candidate->path, candidate->identity, failure);
    if (connection) {
      entry_ = *candidate;
      channel_.emplace(std::move(connection), entry_.path);
      return std::nullopt;
    }
    failures.emplace_back(candidate, std::move(failure));
  }
  // The exit code of the failure that a user can most likely mend: access
  // first, then an error of the system, then a controller gone meanwhile.
  ExitCode code = kExitUnavailable;
  for (const auto& [controller, failure] : failures) {
    const ExitCode said = OpenFailed(*controller, failure);
    if (said == kExitNoPermission || (said == kExitIoError && code == kExitUnavailable)) code = said;
  }
  if (code == kExitNoPermission && kAccessComesFromUdevRule) {
    console_.err << kProgram
                 << "Access to the controller comes from the installed udev rule (60-brindex.rules): "
                    "unplug the controller and plug it in again.\n";
  }
  return code;
}

ExitCode ControllerSession::OpenFailed(const ControllerEntry& controller, const OpenFailure& failure) {
  switch (failure.kind) {
    case OpenFailure::Kind::kReplaced:
    case OpenFailure::Kind::kGone:
      // Gone since it was listed, and maybe another device in its place.
      console_.err << kProgram << "no controller at " << controller.path << " any more: " << failure.text
                   << "; nothing was sent\n";
      return kExitUnavailable;
    case OpenFailure::Kind::kAccessDenied:
    case OpenFailure::Kind::kNone:
    case OpenFailure::Kind::kOther:
      break;
  }
  console_.err << kProgram << "cannot open " << controller.path << ": " << failure.text << '\n';
  return failure.kind == OpenFailure::Kind::kAccessDenied ? kExitNoPermission : kExitIoError;
}

std::optional<ExitCode> ControllerSession::AwaitSettings(std::vector<std::uint8_t>& data, const char* what) {
  channel_->DropPendingReports();
  ReportBytes request{};
  BuildReadRequest(request);
  if (!channel_->Send(request)) {
    console_.err << kProgram << "sending the read request to " << entry_.path << " failed\n";
    return kExitIoError;
  }
  Answer answer = channel_->AwaitAnswer(options_.timeout_ms);
  switch (answer.status) {
    case Answer::Status::kAnswer:
      data = std::move(answer.data);
      return std::nullopt;
    case Answer::Status::kReadError:
      console_.err << kProgram << "reading from " << entry_.path << " failed: " << answer.error << '\n';
      return kExitIoError;
    case Answer::Status::kTimeout:
      break;
  }
  console_.err << kProgram << entry_.path << " did not answer within " << options_.timeout_ms << " ms" << what;
  if (answer.skipped > 0) console_.err << " (" << answer.skipped << " shorter report(s) passed over)";
  console_.err << '\n';
  return kExitTempFail;
}

std::optional<ExitCode> ControllerSession::ReadSettings(SettingsValues& values) {
  std::vector<std::uint8_t> data;
  if (auto failed = AwaitSettings(data, "")) return failed;
  values = DecodeSettingsReport(data.data(), data.size());
  return std::nullopt;
}

std::optional<ExitCode> ControllerSession::WriteSettings(const SettingsValues& values) {
  ReportBytes report{};
  BuildWriteReport(report, values);
  if (!channel_->Send(report)) {
    console_.err << kProgram << "writing the settings to " << entry_.path << " failed\n";
    return kExitIoError;
  }
  if (!options_.verify) return std::nullopt;
  return Verify(values, report);
}

// Compared on the wire: two values that the conversion maps to the same
// bytes (2.13 s and 2.12 s both make 53 ticks) are the same setting.
std::optional<ExitCode> ControllerSession::Verify(const SettingsValues& written, const ReportBytes& sent) {
  std::vector<std::uint8_t> data;
  if (auto failed = AwaitSettings(data, " when the settings were read back; they were written but not verified")) {
    return failed;
  }
  const ReportBytes answered = AnswerAsReport(data.data(), data.size());
  const SettingsValues kept = DecodeSettingsReport(data.data(), data.size());

  std::vector<std::string> differences;
  for (const SettingField& field : SettingFields()) {
    const QByteArray written_bytes = WireBytes(sent, field.setting);
    const QByteArray kept_bytes = WireBytes(answered, field.setting);
    if (written_bytes == kept_bytes) continue;
    std::string line = std::string(field.key) + ": written " + FormatFieldValue(field, field.setting.get(written)) +
                       ", the controller has " + FormatFieldValue(field, field.setting.get(kept));
    if (field.setting.get(written) == field.setting.get(kept)) {
      line += " (bytes " + WireText(written_bytes) + " written, " + WireText(kept_bytes) + " read back)";
    }
    differences.push_back(line);
  }
  if (differences.empty()) return std::nullopt;
  console_.err << kProgram << entry_.path << " did not keep the settings written:\n";
  for (const std::string& line : differences) console_.err << "  " << line << '\n';
  return kExitIoError;
}

}  // namespace brindex::ctl
