/*
 * Carries out one command's exchange with one controller: it lists, opens and locks it, then pairs
 * each read request with its answer, and after a write compares what comes back. A step returns
 * nullopt to go on, or the exit code to end with once the message is printed. Open() has to
 * succeed before settings are read or written, because only it fills channel_, which the other
 * steps use unchecked. One timeout covers a whole read or a whole verification, not each report.
 */
#include "controller_session.h"

#include <algorithm>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

// After an answer that does not show the write, how long to wait for
// another before asking again: the first may have answered somebody
// else's request, or repeated an earlier answer.
constexpr std::chrono::milliseconds kAnotherAnswerWithin{100};

// Added to failures while reading back, so that the user knows the write itself had been sent.
constexpr const char* kWrittenNotVerified = "; they were written but not verified";

}  // namespace

void SayLimited(const HeldSettings& held, Console& console) {
  for (const LimitedSetting& limited : LimitedSettings(held)) {
    console.err << kProgram << limited.field->key << ": the controller holds " << limited.held
                << ", which the setting cannot take; shown as " << limited.shown << '\n';
  }
}

ExitCode ListingFailed(const std::string& reason, Console& console) {
  console.err << kProgram << "cannot list the HID devices: " << reason << '\n';
  return kExitOsError;
}

// All three arguments are kept as references and must outlive the session.
ControllerSession::ControllerSession(HidBackend& backend, const DeviceOptions& options, Console& console)
    : backend_(backend), options_(options), console_(console) {}

std::optional<ExitCode> ControllerSession::Open() {
  std::string listing_failure;
  const std::optional<std::vector<ControllerEntry>> listed = RecognisedControllers(backend_, listing_failure);
  if (!listed) return ListingFailed(listing_failure, console_);
  std::vector<const ControllerEntry*> candidates;
  for (const ControllerEntry& controller : *listed) {
    // The path is compared as text, so another name for the same device node does not match.
    // Without --device every recognised controller is a candidate, in listing order.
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
    // The first connection settles the choice. If its lock cannot be had in time, the command ends
    // here and does not move on to the next candidate.
    if (connection) {
      entry_ = *candidate;
      channel_.emplace(std::move(connection), entry_.path);
      // Another brindexctl may need a read, a read before its write and a
      // read-back, each up to its timeout.
      const auto wait = std::chrono::milliseconds(3 * std::int64_t{options_.timeout_ms} + 1000);
      if (channel_->LockAgainstCompanions(Clock::now() + wait)) return std::nullopt;
      console_.err << kProgram << "another brindexctl has been using " << entry_.path << " for "
                   << wait.count() << " ms; nothing was sent\n";
      return kExitTempFail;
    }
    // The pointer stays valid because `listed` lives until the function returns.
    failures.emplace_back(candidate, std::move(failure));
  }
  // The exit code of the failure that a user can most likely mend: access
  // first, then an error of the system, then a controller gone meanwhile.
  ExitCode code = kExitUnavailable;
  // OpenFailed() prints as it goes, so every failure is told even though one code is returned. The
  // code only moves up in rank: an I/O error followed by a denied access gives kExitNoPermission,
  // and a controller found gone after that changes nothing.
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

// Prints one message and turns the kind of failure into an exit code. kNone is handled like kOther
// and ends as an I/O error.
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

std::optional<ExitCode> ControllerSession::RequestSettings(bool reading_back) {
  // Draining has to come before the send; done afterwards, it could throw away the answer to this
  // very request.
  channel_->DropPendingReports();
  ReportBytes request{};
  BuildReadRequest(request);
  if (channel_->Send(request)) return std::nullopt;
  console_.err << kProgram << "sending the read request to " << entry_.path << " failed"
               << (reading_back ? " after the settings were written" : "") << (reading_back ? kWrittenNotVerified : "")
               << '\n';
  return kExitIoError;
}

// Gives nullopt for a real answer, so callers can pass any result through. The timeout leaves the
// switch for the message below, which also counts the shorter reports, a sign that the device was
// sending something.
std::optional<ExitCode> ControllerSession::AnswerFailed(const Answer& answer, bool reading_back) {
  switch (answer.status) {
    case Answer::Status::kAnswer:
      return std::nullopt;
    case Answer::Status::kReadError:
      console_.err << kProgram << "reading from " << entry_.path << " failed"
                   << (reading_back ? " when the settings were read back" : "") << ": " << answer.error
                   << (reading_back ? kWrittenNotVerified : "") << '\n';
      return kExitIoError;
    case Answer::Status::kTimeout:
      break;
  }
  console_.err << kProgram << entry_.path << " did not answer within " << options_.timeout_ms << " ms"
               << (reading_back ? " when the settings were read back" : "")
               << (reading_back ? kWrittenNotVerified : "");
  if (answer.skipped > 0) console_.err << " (" << answer.skipped << " shorter report(s) passed over)";
  console_.err << '\n';
  return kExitTempFail;
}

std::optional<ExitCode> ControllerSession::ReadSettings(HeldSettings& held) {
  // Taken before the request goes out, so the time spent draining and sending counts against the
  // timeout. `held` is left as it was on failure.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.timeout_ms);
  if (auto failed = RequestSettings(false)) return failed;
  const Answer answer = channel_->AwaitAnswer(deadline);
  if (auto failed = AnswerFailed(answer, false)) return failed;
  held = answer.held;
  return std::nullopt;
}

std::optional<ExitCode> ControllerSession::WriteSettings(const SettingsValues& values) {
  ReportBytes report{};
  // The report is kept after sending because Verify() compares its bytes as well as the values.
  BuildWriteReport(report, values);
  if (!channel_->Send(report)) {
    console_.err << kProgram << "writing the settings to " << entry_.path << " failed\n";
    return kExitIoError;
  }
  // Without verification, success means only that the whole report was sent.
  if (!options_.verify) return std::nullopt;
  return Verify(values, report);
}

// An answer that does not show the write proves nothing at once: it may
// answer somebody else's request, or repeat an earlier answer. Only when no
// answer within the timeout shows the write has the controller not kept it.
std::optional<ExitCode> ControllerSession::Verify(const SettingsValues& written, const ReportBytes& sent) {
  // This deadline holds for the whole check; asking again does not extend it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.timeout_ms);
  if (auto failed = RequestSettings(true)) return failed;
  // Holds the latest answer that did not match, for the message at the end. While it is empty, no
  // answer has come at all.
  std::optional<HeldSettings> other;
  // Until a first answer arrives there is no reason to ask again, so the wait runs to the
  // deadline.
  Clock::time_point ask_again = deadline;
  int skipped = 0;
  while (true) {
    Answer answer = channel_->AwaitAnswer(std::min(deadline, ask_again));
    skipped += answer.skipped;
    if (answer.status == Answer::Status::kAnswer) {
      const HeldSettings& held = answer.held;
      if (DifferingSettings(sent, written, held.report, held.values).empty()) return std::nullopt;
      other = held;
      // With a timeout of 2000 ms and a mismatch at 300 ms, the next wait ends at 400 ms. If
      // nothing comes by then, a new request goes out and the wait runs to 2000 ms again. The
      // minimum keeps a late mismatch from moving the wait past the deadline.
      ask_again = std::min(deadline, Clock::now() + kAnotherAnswerWithin);
      continue;
    }
    if (answer.status == Answer::Status::kReadError) return AnswerFailed(answer, true);
    // A timeout with time left leads to another request, which first drops whatever is still
    // queued.
    if (Clock::now() >= deadline) break;
    if (auto failed = RequestSettings(true)) return failed;
    ask_again = deadline;
  }
  // Silence is reported as a timeout, not as settings lost. A fresh Answer already has the status
  // kTimeout, and it gets the skipped reports summed over all the waits.
  if (!other) {
    Answer timed_out;
    timed_out.skipped = skipped;
    return AnswerFailed(timed_out, true);
  }
  console_.err << kProgram << entry_.path << " did not keep the settings written:\n";
  // The list cannot be empty here, since an answer without differences would have returned success
  // above.
  for (const DifferingSetting& difference : DifferingSettings(sent, written, other->report, other->values)) {
    console_.err << "  " << difference.field->key << ": written " << difference.one << ", the controller has "
                 << difference.other;
    // The two values print alike although they differ, so the bytes are shown to make the
    // difference visible.
    if (difference.same_text) {
      console_.err << " (bytes " << difference.one_bytes << " written, " << difference.other_bytes << " read back)";
    }
    console_.err << '\n';
  }
  return kExitIoError;
}

}  // namespace brindex::ctl
