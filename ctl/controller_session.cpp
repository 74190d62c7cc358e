#include "controller_session.h"

#include <ostream>
#include <string_view>

#include "device/access_hint.h"
#include "protocol/settings_conversion.h"
#include "setting_fields.h"

namespace brindex::ctl {
namespace {

std::string WireText(const ReportBytes& report, std::size_t position, std::size_t width) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < width; ++i) {
    if (i != 0) text += ' ';
    text += kDigits[report[position + i] >> 4];
    text += kDigits[report[position + i] & 0xF];
  }
  return text;
}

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
  const std::vector<ControllerEntry>& controllers = *listed;
  const ControllerEntry* chosen = nullptr;
  for (const ControllerEntry& controller : controllers) {
    if (options_.device.empty() || controller.path == options_.device) {
      chosen = &controller;
      break;
    }
  }
  if (chosen == nullptr) {
    if (options_.device.empty()) {
      console_.err << kProgram << "no controller found\n";
    } else {
      console_.err << kProgram << "no controller at " << options_.device << " (see brindexctl list)\n";
    }
    return kExitUnavailable;
  }
  entry_ = *chosen;

  OpenFailure failure;
  std::unique_ptr<HidConnection> connection = backend_.Open(entry_.path, failure);
  if (!connection) {
    if (failure.text.empty()) failure.text = "the device cannot be opened";
    console_.err << kProgram << "cannot open " << entry_.path << ": " << failure.text << '\n';
    if (failure.kind == OpenFailure::Kind::kAccessDenied) {
      if (!kAccessHintEnglish.empty()) console_.err << kProgram << kAccessHintEnglish << '\n';
      return kExitNoPermission;
    }
    return kExitIoError;
  }
  channel_.emplace(std::move(connection), entry_.path);
  return std::nullopt;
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
  // The answer's data byte i is report position i + 1.
  ReportBytes answered{};
  for (std::size_t i = 0; i < data.size() && i + 1 < answered.size(); ++i) answered[i + 1] = data[i];
  const SettingsValues kept = DecodeSettingsReport(data.data(), data.size());

  std::vector<std::string> differences;
  for (const SettingField& field : SettingFields()) {
    bool same = true;
    for (std::size_t i = 0; i < field.setting.report_width; ++i) {
      same = same && sent[field.setting.report_position + i] == answered[field.setting.report_position + i];
    }
    if (same) continue;
    std::string line = std::string(field.key) + ": written " + FormatFieldValue(field, field.setting.get(written)) +
                       ", the controller has " + FormatFieldValue(field, field.setting.get(kept));
    if (field.setting.get(written) == field.setting.get(kept)) {
      line += " (bytes " + WireText(sent, field.setting.report_position, field.setting.report_width) + " written, " +
              WireText(answered, field.setting.report_position, field.setting.report_width) + " read back)";
    }
    differences.push_back(line);
  }
  if (differences.empty()) return std::nullopt;
  console_.err << kProgram << entry_.path << " did not keep the settings written:\n";
  for (const std::string& line : differences) console_.err << "  " << line << '\n';
  return kExitIoError;
}

}  // namespace brindex::ctl
