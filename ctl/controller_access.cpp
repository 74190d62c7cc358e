/*
 * Filters the listed HID devices down to recognised controllers, and wraps one open connection
 * with draining, sending, locking and waiting for an answer. The waits take an absolute deadline,
 * so a caller can spread one time limit over several calls. Reads share a single buffer, which
 * each read overwrites.
 */
#include "controller_access.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "device/identification.h"
#include "device/input_report.h"
#include "protocol/settings_conversion.h"

namespace brindex::ctl {
// An empty vector means that listing worked but found no controller, which callers tell apart from
// nullopt. Recognition uses the eight-bit form of the product name; the entry keeps it as UTF-8
// for printing.
std::optional<std::vector<ControllerEntry>> RecognisedControllers(HidBackend& backend, std::string& failure) {
  const HidDeviceListing listing = backend.ListDevices();
  if (listing.Failed()) {
    failure = listing.failure;
    return std::nullopt;
  }
  std::vector<ControllerEntry> controllers;
  for (const HidDeviceEntry& entry : listing.devices) {
    const std::string eight_bit = ToEightBit(entry.product);
    if (!IsKnownDevice(eight_bit)) continue;
    controllers.push_back({entry.path, QString::fromStdU16String(entry.product).toStdString(),
                           HasPhotoSensor(eight_bit), entry.identity});
  }
  return controllers;
}

// The buffer is sized through the member because the parameter has already been moved from. This
// relies on connection_ being declared before buffer_, and on a connection that is not null.
ControllerChannel::ControllerChannel(std::unique_ptr<HidConnection> connection, std::string path)
    : connection_(std::move(connection)), path_(std::move(path)),
      buffer_(ReadBufferLength(*connection_)) {}

void ControllerChannel::DropPendingReports() {
  std::uint32_t error = 0;
  // Bounded, so that a device that streams reports cannot keep us here.
  for (int dropped = 0; dropped < 1000; ++dropped) {
    // A timeout of 0 asks only for what is already queued. An error ends the draining too and is
    // not reported here.
    if (connection_->Read(buffer_.data(), buffer_.size(), 0, error) <= 0) return;
  }
}

bool ControllerChannel::Send(const ReportBytes& report) {
  const int written = connection_->Write(report.data(), report.size());
  // A partial write counts as a failure, as does a negative result.
  return written == static_cast<int>(report.size());
}

bool ControllerChannel::LockAgainstCompanions(Deadline deadline) {
  constexpr std::chrono::milliseconds kPoll{10};
  // The lock is tried before the clock is looked at, so a free lock is taken even when the
  // deadline has passed.
  while (!connection_->TryLockAgainstCompanions()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

Answer ControllerChannel::AwaitAnswer(Deadline deadline) {
  using Clock = std::chrono::steady_clock;
  Answer answer;
  const bool numbered = connection_->UsesNumberedReports();
  while (true) {
    // Worked out anew on every round, so skipped reports do not lengthen the wait. The count is
    // cut to whole milliseconds, so less than one left is a timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      answer.status = Answer::Status::kTimeout;
      return answer;
    }
    std::uint32_t error = 0;
    const int count = connection_->Read(buffer_.data(), buffer_.size(), static_cast<int>(left), error);
    if (count < 0) {
      answer.status = Answer::Status::kReadError;
      answer.error = std::strerror(static_cast<int>(error));
      return answer;
    }
    // Nothing arrived in this read; the top of the loop decides whether time is up.
    if (count == 0) continue;
    // Keeps the length within the buffer whatever count the read gives.
    const auto bytes = std::min(static_cast<std::size_t>(count), buffer_.size());
    const InputReport report = SplitInputReport(buffer_.data(), bytes, numbered);
    const std::optional<SettingsValues> values = DecodeAnswer(report.data, report.size);
    if (!values) {
      ++answer.skipped;
      continue;
    }
    answer.status = Answer::Status::kAnswer;
    answer.held = {AnswerAsReport(report.data, report.size), *values};
    return answer;
  }
}

}  // namespace brindex::ctl
