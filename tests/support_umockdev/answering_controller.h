#pragma once
// A simulated controller that behaves like one (StoringController): it keeps
// the settings of each write command and answers each read request with
// them. It serves a plugged SimulatedHidDevice on a thread of its own, so
// that a program under test, in this process or a child, can talk to it
// while the test waits.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "simulated_controller.h"
#include "support/controller_reports.h"

namespace brindex::testing {

class AnsweringController {
 public:
  using Mode = StoringController::Mode;

  // `settings`: report positions 2 to 20 (19 bytes) that it holds at first.
  AnsweringController(SimulatedHidDevice& device, std::vector<std::uint8_t> settings, Mode mode = Mode::kStores);
  // Stops serving; call before the device is unplugged.
  ~AnsweringController();
  AnsweringController(const AnsweringController&) = delete;
  AnsweringController& operator=(const AnsweringController&) = delete;

  // A report sent, and read by the program, before each answer.
  void SendBeforeEachAnswer(std::vector<std::uint8_t> report);

  // Each answer is sent again `ms` later, as a controller that repeats
  // itself, or a second reader's request, would have it arrive.
  void RepeatEachAnswerAfter(int ms);
  // Each answer waits `ms` before it goes: a slow controller.
  void DelayEachAnswer(int ms);
  // Once `answers` answers have gone, the settings become `settings`, as
  // when another program writes them then.
  void ChangeSettingsAfterAnswer(int answers, std::vector<std::uint8_t> settings);

  // Every 65-byte report written to the device so far, whole.
  std::vector<std::vector<std::uint8_t>> Writes() const;
  std::vector<std::uint8_t> Settings() const;

 private:
  void Serve();
  void Handle(const std::vector<std::uint8_t>& report);

  SimulatedHidDevice& device_;
  mutable std::mutex mutex_;
  StoringController controller_;
  std::vector<std::vector<std::uint8_t>> writes_;
  int repeat_after_ms_ = 0;
  int delay_ms_ = 0;
  int answers_sent_ = 0;
  int change_after_ = -1;
  std::vector<std::uint8_t> change_to_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace brindex::testing
