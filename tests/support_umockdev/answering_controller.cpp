/*
 * Plays the controller's side of a plugged device on its own thread: Serve gathers written bytes
 * into whole reports, and Handle logs each one and sends the answers back as input. The mutex
 * guards the log and the controller's state, which the test's thread gets as copies. Sending
 * happens outside the lock, so those calls don't block while an answer waits to be read.
 */
#include "answering_controller.h"

#include <utility>

namespace brindex::testing {
namespace {
constexpr std::size_t kReportLength = 65;
constexpr int kWaitSliceMs = 20;
}  // namespace

AnsweringController::AnsweringController(SimulatedHidDevice& device, std::vector<std::uint8_t> settings, Mode mode)
    : device_(device), controller_(std::move(settings), mode) {
  // Started in the body, when the members that Serve uses have all been built.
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
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    // A short take stays in `pending`: after 40 bytes the next take asks for 25, so it can't run
    // into the following report.
    if (pending.size() < kReportLength) continue;
    Handle(pending);
    pending.clear();
  }
}

void AnsweringController::Handle(const std::vector<std::uint8_t>& report) {
  std::vector<Bytes> answers;
  {
    const std::lock_guard lock(mutex_);
    writes_.push_back(report);
    answers = controller_.Answer(report);
  }
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // Each apart from the next, or the reader would get two in one read.
    if (i > 0) device_.WaitUntilInputTaken(5000);
    device_.InjectInputReport(answers[i]);
  }
}

}  // namespace brindex::testing
