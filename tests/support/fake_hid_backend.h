#pragma once
// A scripted stand-in for the system's HID devices, for tests.
//
//   auto bus = std::make_shared<FakeHidBus>();
//   bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
//   HidDeviceController controller(bus->MakeBackend());
//   ... run the event loop; the first scan lists the device ...
//   bus->QueueInput("/dev/hidraw0", {0x72, 1, 2});   // the reading thread gets it
//   bus->AnswerLikeController("/dev/hidraw0", stairs);  // or a controller answers
//   bus->Unplug("/dev/hidraw0");                     // open handles hang up
//   bus->NotifyChange();                             // what the system's notice does
//
// Every method may be called from any thread, except NotifyChange, which
// runs the layer's notice handler and so belongs on the event loop's thread.
// A path plugged again is a new device: handles opened on the old one keep
// failing, as a reused /dev/hidrawN does, and the listing gives it another
// identity. Queries answer for the latest plug at a path, whether it is
// still plugged in or not.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "support/controller_reports.h"

namespace brindex::testing {

struct FakeHidDeviceProfile {
  std::u16string product;
  bool numbered_reports = false;
  // Input report length as the backend states it (ID included when numbered).
  std::size_t input_report_length = 64;
};

class FakeHidBus : public std::enable_shared_from_this<FakeHidBus> {
 public:
  // Error code that reads and writes on an unplugged device give (ENODEV);
  // such a read returns kReadDeviceGone once the reports queued before the
  // unplug have been read.
  static constexpr std::uint32_t kGoneError = 19;

  // A backend on this bus, to hand to the layer; the bus outlives it.
  std::unique_ptr<HidBackend> MakeBackend();

  // Adds a device at the end of the listing.
  void Plug(const std::string& path, std::u16string product);
  void Plug(const std::string& path, FakeHidDeviceProfile profile);
  // Takes the device out of the listing; its open handles fail at once.
  void Unplug(const std::string& path);
  // Makes Open fail as `failure` says; no failure makes it openable.
  void SetOpenError(const std::string& path, OpenFailure failure);
  // The next Open, of any path, first runs `step` (which may call the bus):
  // what the system did between a listing and an open, such as giving a
  // listed node to another device.
  void BeforeNextOpen(std::function<void()> step);

  // Input for the next read on any open handle of the device: a report
  // exactly as the backend returns it, or a failing read.
  void QueueInput(const std::string& path, std::vector<std::uint8_t> report);
  void QueueReadError(const std::string& path, std::uint32_t error);
  // From now on a read that finds nothing queued returns `report` at once,
  // until the device is unplugged: reports stream as fast as they are taken.
  void StreamInput(const std::string& path, std::vector<std::uint8_t> report);

  // Each report written to the device from now on goes to `answer`, and
  // whatever it returns is queued as input at once, as a device that
  // answers its commands does. Runs under the bus's lock: it must not call
  // the bus.
  using Answerer = std::function<std::vector<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>& written)>;
  void AnswerWrites(const std::string& path, Answerer answer);
  // The device answers as a controller does: `controller` keeps what is
  // written and answers read requests; the test may look at it between
  // writes.
  void AnswerLikeController(const std::string& path, std::shared_ptr<StoringController> controller);

  // Every listing from now on fails with the system's `reason` (out of file
  // descriptors, say); empty lists again.
  void FailListings(const std::string& reason);
  // Writes to the device report `count` bytes written instead of all of
  // them (a short write); nothing reports all again.
  void SetWriteCount(const std::string& path, std::optional<int> count);

  // Writes to the device wait until ReleaseWrites or Unplug.
  void HoldWrites(const std::string& path);
  void ReleaseWrites(const std::string& path);
  // Waits until a held write has begun; false after `timeout_ms`.
  bool WaitForHeldWrite(const std::string& path, int timeout_ms);

  // Every report written to the device, whole.
  std::vector<std::vector<std::uint8_t>> Writes(const std::string& path) const;
  // Queued inputs not yet read, and inputs read so far (streamed ones aside).
  int PendingInputs(const std::string& path) const;
  int TakenInputs(const std::string& path) const;
  // Waits, without running the event loop, until `count` inputs have been
  // read; false after `timeout_ms`.
  bool WaitForTakenInputs(const std::string& path, int count, int timeout_ms);
  // Every queued input has been read and a read has begun since the last
  // one: the reading thread starts a read only after the handler of the
  // report before it has returned, so each input has been handled in full.
  bool InputsHandledOn(const std::string& path) const;

  // Reads begun on the device so far, and how many handles are open on it.
  int ReadCount(const std::string& path) const;
  int OpenHandles(const std::string& path) const;
  // How often the layer has listed the devices.
  int ListCount() const;
  // The slice of the latest read on the device, in milliseconds.
  int LastReadTimeout(const std::string& path) const;

  // Sends a device-change notice, as the system does when nodes change.
  void NotifyChange();

 private:
  friend class FakeHidBackend;
  friend class FakeHidConnection;

  struct Input {
    std::vector<std::uint8_t> report;
    bool failure = false;
    std::uint32_t error = 0;
  };
  // One plug of a device; a re-plug at the same path makes a new one.
  struct Plugged {
    std::string path;
    std::string identity;
    FakeHidDeviceProfile profile;
    bool gone = false;
    std::vector<Input> inputs;
    std::optional<std::vector<std::uint8_t>> stream;
    std::vector<std::vector<std::uint8_t>> writes;
    Answerer answerer;
    bool hold_writes = false;
    std::optional<int> write_count;
    bool write_waiting = false;
    int reads = 0;
    int taken = 0;
    int reads_at_last_take = 0;
    int open_handles = 0;
    int last_timeout_ms = 0;
  };

  std::shared_ptr<Plugged> Find(const std::string& path) const;  // mutex held

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Plugged>> listed_;
  std::map<std::string, OpenFailure> open_errors_;
  std::string listing_failure_;
  // The latest plug at each path, unplugged or not: what the queries report.
  std::map<std::string, std::shared_ptr<Plugged>> last_plug_;
  std::function<void()> on_change_;
  std::function<void()> before_next_open_;
  int list_count_ = 0;
  int plug_count_ = 0;
};

}  // namespace brindex::testing
