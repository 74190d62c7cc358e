/*
 * Runs a StoringController behind a simulated device on one background thread: bytes taken from
 * the device are gathered into 65-byte reports, and each full report is recorded, passed to the
 * controller and its answers injected back. The test's setters and getters share the controller
 * and the timing values with that thread through mutex_. Device calls and sleeps happen outside
 * the lock, so a slow answer does not block the test.
 */
#include "answering_controller.h"

#include <chrono>
#include <utility>

namespace brindex::testing {
namespace {
constexpr std::size_t kReportLength = 65;
constexpr int kWaitSliceMs = 20;
}  // namespace

AnsweringController::AnsweringController(SimulatedHidDevice& device, std::vector<std::uint8_t> settings, Mode mode)
    : device_(device), controller_(std::move(settings), mode) {
  // Started in the body, once the members are initialised, because Serve reads them at once.
  thread_ = std::thread(&AnsweringController::Serve, this);
}

AnsweringController::~AnsweringController() {
  stop_ = true;
  thread_.join();
}

void AnsweringController::SendBeforeEachAnswer(std::vector<std::uint8_t> report) {
  const std::lock_guard lock(mutex_);
  controller_.before_answer = {std::move(report)};
}

void AnsweringController::RepeatEachAnswerAfter(int ms) {
  const std::lock_guard lock(mutex_);
  repeat_after_ms_ = ms;
}

void AnsweringController::DelayEachAnswer(int ms) {
  const std::lock_guard lock(mutex_);
  delay_ms_ = ms;
}

void AnsweringController::ChangeSettingsAfterAnswer(int answers, std::vector<std::uint8_t> settings) {
  const std::lock_guard lock(mutex_);
  change_after_ = answers;
  change_to_ = std::move(settings);
}

std::vector<std::vector<std::uint8_t>> AnsweringController::Writes() const {
  const std::lock_guard lock(mutex_);
  return writes_;
}

std::vector<std::uint8_t> AnsweringController::Settings() const {
  const std::lock_guard lock(mutex_);
  return controller_.settings;
}

void AnsweringController::Serve() {
  std::vector<std::uint8_t> pending;
  while (!stop_) {
    // Writes are taken by count, as a pty keeps no report boundaries.
    const std::vector<std::uint8_t> bytes = device_.TakeWrittenBytes(kReportLength - pending.size(), kWaitSliceMs);
    // A report that arrives as 40 and 25 bytes is joined here: the second call asks for 65 - 40 =
    // 25, so pending never grows past one report.
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    if (pending.size() < kReportLength) continue;
    Handle(pending);
    pending.clear();
  }
}

void AnsweringController::Handle(const std::vector<std::uint8_t>& report) {
  std::vector<Bytes> answers;
  int repeat_after_ms = 0;
  int delay_ms = 0;
  {
    const std::lock_guard lock(mutex_);
    writes_.push_back(report);
    answers = controller_.Answer(report);
    repeat_after_ms = repeat_after_ms_;
    delay_ms = delay_ms_;
  }
  if (answers.empty()) return;
  if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // Each apart from the next, or the reader would get two in one read.
    if (i > 0) device_.WaitUntilInputTaken(5000);
    device_.InjectInputReport(answers[i]);
  }
  {
    const std::lock_guard lock(mutex_);
    // Counts answered requests, not reports sent: with change_after_ at 2, the settings are
    // replaced once the second request's answers are out. The initial -1 is not met by a count
    // that rises from 0.
    if (++answers_sent_ == change_after_) controller_.settings = change_to_;
  }
  if (repeat_after_ms > 0) {
    device_.WaitUntilInputTaken(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(repeat_after_ms));
    device_.InjectInputReport(answers.back());
  }
}

}  // namespace brindex::testing
