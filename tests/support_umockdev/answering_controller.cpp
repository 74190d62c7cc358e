#include "answering_controller.h"

#include <utility>

namespace brindex::testing {
namespace {
constexpr std::size_t kReportLength = 65;
constexpr std::size_t kSettingsFrom = 2;
constexpr std::size_t kSettingsLength = 19;
constexpr int kWaitSliceMs = 20;
}  // namespace

AnsweringController::AnsweringController(SimulatedHidDevice& device, std::vector<std::uint8_t> settings, Mode mode)
    : device_(device), mode_(mode), settings_(std::move(settings)) {
  settings_.resize(kSettingsLength, 0);
  thread_ = std::thread(&AnsweringController::Serve, this);
}

AnsweringController::~AnsweringController() {
  stop_ = true;
  thread_.join();
}

void AnsweringController::SendBeforeEachAnswer(std::vector<std::uint8_t> report) {
  const std::lock_guard lock(mutex_);
  before_answer_ = std::move(report);
}

std::vector<std::vector<std::uint8_t>> AnsweringController::Writes() const {
  const std::lock_guard lock(mutex_);
  return writes_;
}

std::vector<std::uint8_t> AnsweringController::Settings() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

void AnsweringController::Serve() {
  std::vector<std::uint8_t> pending;
  while (!stop_) {
    // Writes are taken by count, as a pty keeps no report boundaries.
    const std::vector<std::uint8_t> bytes = device_.TakeWrittenBytes(kReportLength - pending.size(), kWaitSliceMs);
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    if (pending.size() < kReportLength) continue;
    Handle(pending);
    pending.clear();
  }
}

void AnsweringController::Handle(const std::vector<std::uint8_t>& report) {
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> answer;
  {
    const std::lock_guard lock(mutex_);
    writes_.push_back(report);
    if (report[1] == 0x77 && mode_ != Mode::kKeepsItsOwn) {
      settings_.assign(report.begin() + kSettingsFrom, report.begin() + kSettingsFrom + kSettingsLength);
    }
    if (report[1] != 0x72 || mode_ == Mode::kSilent) return;
    before = before_answer_;
    answer.assign(64, 0);
    answer[0] = 0x72;
    std::copy(settings_.begin(), settings_.end(), answer.begin() + 1);
  }
  if (!before.empty()) {
    device_.InjectInputReport(before);
    // Apart from the answer, or the reader would get both in one read.
    device_.WaitUntilInputTaken(5000);
  }
  device_.InjectInputReport(answer);
}

}  // namespace brindex::testing
