#pragma once
// The device side of one gadget: while it is plugged, a thread reads every
// output report that reaches /dev/hidgN, keeps it for the test, and, for a
// controller, answers as the controller does (a read request gets the
// settings it holds, a write command is stored). What a test checks is
// what reached the device, not what a program says it sent.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/controller_reports.h"
#include "usb_gadget.h"

namespace brindex::testing {

// How the device side meets the reports that reach it.
enum class Behaviour {
  kAnswers,            // reads; a controller answers read requests, stores writes
  kSilent,             // reads and keeps every report, answers nothing
  kHoldsAnswer,        // holds its answer to a read request until Cue, then sends it and unplugs at once
  kLeavesOnWrite,      // stores a write command, then unplugs at once
  kStalled,            // stops reading: the OUT endpoint's queue fills and the host's writes wait
};
std::optional<Behaviour> BehaviourNamed(const std::string& name);

class GadgetDevice {
 public:
  // `answers`: it is a controller (StoringController); otherwise it only
  // keeps what reaches it.
  GadgetDevice(const GadgetDescription& description, const std::string& udc, bool answers);
  ~GadgetDevice();
  GadgetDevice(const GadgetDevice&) = delete;
  GadgetDevice& operator=(const GadgetDevice&) = delete;

  void Plug();
  void Unplug();
  bool Plugged();
  std::string State() const { return gadget_.State(); }

  void SetBehaviour(Behaviour behaviour);
  // Sends the answer held (kHoldsAnswer) and unplugs in the same breath;
  // returns once the device has gone, false if it held nothing within
  // `timeout_ms`.
  bool Cue(int timeout_ms);
  // The reports that reached the device since the last Take, in order,
  // once there are at least `count` of them or `timeout_ms` has passed.
  std::vector<Bytes> Take(std::size_t count, int timeout_ms);
  // What the controller holds: report positions 2 to 20 of a write command.
  Bytes Settings();
  void SetSettings(const Bytes& settings);

  // Plugs and unplugs the device `count` times, each time a little longer
  // plugged (from at once up to its first report, which a keyboard gets
  // when the host's HID driver has bound it), reading what reaches it
  // meanwhile. Returns how many times the host had configured it before it
  // went.
  int Flap(int count);

 private:
  void Serve(int fd);
  // Called on the serving thread: the device leaves at once.
  void LeaveNow(int fd);
  void Stop();

  const std::string name_;
  UsbGadget gadget_;
  const bool answers_;
  std::mutex mutex_;
  std::condition_variable received_changed_;
  std::condition_variable cue_changed_;
  bool holding_ = false;
  bool cued_ = false;
  std::vector<Bytes> received_;
  std::size_t received_count_ = 0;  // ever
  StoringController controller_;
  Behaviour behaviour_ = Behaviour::kAnswers;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace brindex::testing
