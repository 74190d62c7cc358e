#pragma once
// The seam between the HID access layer and the operating system. The
// program uses the platform's backend; tests inject a scripted one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/settings_report.h"

namespace brindex {

// The longest product string the program keeps, in UTF-16 code units.
inline constexpr std::size_t kMaxProductUnits = 254;

// The input report length taken when a device does not state one: the
// controller's own layout, its report without the ID byte, which unnumbered
// reads do not return.
inline constexpr std::size_t kControllerInputReportLength = kReportLength - 1;

// Why a device could not be opened: what the program does about it depends
// on the kind, never on the wording, which is the system's and may be in any
// language.
struct OpenFailure {
  enum class Kind {
    kNone,          // nothing failed
    kAccessDenied,  // the system refuses this user the device
    kGone,          // the device or its node is no longer there
    kReplaced,      // the node opened, but another device than the one listed has it now
    kOther,
  };
  Kind kind = Kind::kNone;
  std::string text;  // the system's reason in its own words
  bool Failed() const { return kind != Kind::kNone; }
};

struct HidDeviceEntry {
  std::string path;        // opens the device; names it while it stays plugged in
  std::u16string product;  // USB product string; empty when it cannot be read
  // Tells two plugs at one path apart: a node freed by one device can be
  // given to the next at once. Empty where the platform gives none; the
  // path alone then names the device.
  std::string identity;
};

// What the system listed. A listing that could not be made (out of file
// descriptors or memory, say) is no empty listing: `failure` then names the
// reason, and `devices` says nothing about what is plugged in.
struct HidDeviceListing {
  std::vector<HidDeviceEntry> devices;
  std::string failure;
  bool Failed() const { return !failure.empty(); }
};

// Read's results besides a byte count.
inline constexpr int kReadFailed = -1;
// The device behind the handle is gone for good (unplugged): no read on
// this handle will ever succeed again.
inline constexpr int kReadDeviceGone = -2;

// One open handle on a HID device interface.
class HidConnection {
 public:
  virtual ~HidConnection() = default;

  // Waits up to timeout_ms for one input report and copies it to `buffer`:
  // the report ID first when the device numbers its reports, else the
  // payload alone. Returns the byte count, 0 on time-out, kReadFailed on an
  // error or kReadDeviceGone once the device is gone (then `error` holds the
  // system's error code). Reports that arrived before an unplug are still
  // returned first where the system keeps them.
  virtual int Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) = 0;

  // Writes one output report, byte 0 the report ID. Returns the bytes
  // written or -1.
  virtual int Write(const std::uint8_t* data, std::size_t length) = 0;

  // Which plug the handle is open on, in the listing's terms (see
  // HidDeviceEntry::identity); empty where the platform gives none.
  virtual std::string Identity() const { return {}; }

  // Tries to take the advisory lock on the device that brindexctl
  // processes share, so that two of them never talk to one controller at
  // once; held until the handle closes. False only when another handle
  // holds it now. The window takes no such lock; where the platform has
  // none, this always succeeds.
  virtual bool TryLockAgainstCompanions() { return true; }

  // Whether the report descriptor declares report IDs.
  virtual bool UsesNumberedReports() const = 0;

  // The longest input report in bytes, report ID included when numbered;
  // never 0: a device that states no input report has the controller's
  // layout (kControllerInputReportLength, unnumbered).
  virtual std::size_t InputReportLength() const = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // The HID device interfaces present, in the system's order. A device
  // whose attributes cannot be read (it went while it was listed) is left
  // out.
  virtual HidDeviceListing ListDevices() = 0;

  // Opens a device for reading and writing; on failure returns null and
  // says why in `failure`, always with its kind and a text.
  virtual std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) = 0;

  // Starts delivering device-change notices to `on_change`, on the thread
  // that runs the event loop. Called once, before the first listing.
  virtual void WatchChanges(std::function<void()> on_change) = 0;
};

// The backend of the platform the program was built for.
std::unique_ptr<HidBackend> MakePlatformHidBackend();

}  // namespace brindex
