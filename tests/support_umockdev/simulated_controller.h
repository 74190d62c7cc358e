#pragma once
// Simulated HID devices for tests of the real Linux I/O path: a umockdev
// testbed in which the program's hidraw backend, wine's device host and a
// libudev monitor see USB HID devices come and go.
//
// Run the test program under `umockdev-wrapper` (it preloads
// libumockdev-preload). Gotchas this harness takes care of, and the ones it
// cannot:
// - The bus must exist before any libudev monitor is created: creating the
//   testbed sets UMOCKDEV_DIR, which the preload consults when a monitor's
//   socket is made.
// - Each plug gets a pty of its own: /dev/hidrawN is a symlink to its slave,
//   so the same node name can be plugged again in one run (umockdev's own
//   pty devices cannot be created twice under one name). The slave is kept
//   open in raw mode by the harness: a Unix98 pty resets its termios when
//   the last slave closes, and cooked mode would echo and translate bytes.
// - Opening a hidraw node asks HIDIOCGRDESCSIZE (hidapi's attribute calls
//   also HIDIOCGRDESC and HIDIOCGRAWINFO); an ioctl handler per plug answers
//   them (on umockdev's own thread) and says ENOTTY to anything else.
// - hidapi checks an open handle's device number against sysfs, so the
//   hidraw device carries MAJOR/MINOR of the pty and sys/dev/char/MAJ:MIN
//   points back to it.
// - The hid device's uevent needs HID_ID, HID_NAME and HID_UNIQ, or hidapi
//   skips the device without a word.
// - umockdev_testbed_remove_device sends no uevent: Unplug sends "remove"
//   child first while the devices still exist, removes them child first,
//   then closes the pty master. A pending read then fails at once, a write
//   fails with EIO.
// - umockdev hands each uevent to a monitor over a Unix datagram socket,
//   whose queue holds net.unix.max_dgram_qlen (10 here) messages; one more
//   aborts the process ("uevent_sender sendmsg_one: ... temporarily
//   unavailable"). A monitor filtered to hidraw gets one event per plug or
//   unplug, so run the event loop at least every 10 of them.
// - A pty does not keep report boundaries: read input reports with a buffer
//   of exactly the report's length, and take written bytes by count.
// - hidapi opens without O_NOCTTY (the program's own Linux backend passes
//   it). A session leader without a terminal that opens a node so would
//   take the pty as its controlling terminal and get SIGHUP at unplug, so
//   the bus ignores SIGHUP in that case. Do not start a program under test
//   with setsid, or have the bus HoldTerminals (wine's device host, which
//   opens nodes through hidapi, is such a session leader).
// - Close every handle on a simulated device before the bus is destroyed:
//   I/O on an open fd after the testbed is gone can hang the process.
// - A root process opens a mode-000 node anyway, so an unopenable controller
//   is a node that points nowhere: open fails with ENOENT ("No such file or
//   directory") while hid_enumerate, which reads only sysfs, still lists it.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/controller_reports.h"
#include "terminal_holder.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace brindex::testing {

struct SimulatedDeviceTraits {
  std::string product = "Tamvero 3.1";
  std::uint16_t vendor_id = 0x1234;
  std::uint16_t product_id = 0x5678;
  std::vector<std::uint8_t> report_descriptor = ControllerReportDescriptor(false);
  bool openable = true;
  // The error HIDIOCGRDESCSIZE fails with (ENODEV: the device went right
  // after its node was opened); 0 answers it.
  int descriptor_size_error = 0;
};

class SimulatedHidBus;

// One plugged device. Valid until it is unplugged or the bus is destroyed.
class SimulatedHidDevice {
 public:
  ~SimulatedHidDevice();
  SimulatedHidDevice(const SimulatedHidDevice&) = delete;
  SimulatedHidDevice& operator=(const SimulatedHidDevice&) = delete;

  // The node's path, e.g. "/dev/hidraw0".
  const std::string& devnode() const { return devnode_; }
  // The hid device's sysfs name, "0003:VVVV:PPPP.NNNN"; NNNN counts plugs
  // as the kernel does, so it tells two plugs on one node apart.
  const std::string& hid_sysname() const { return hid_sysname_; }
  // The hid device's directory, "/sys/devices/.../0003:VVVV:PPPP.NNNN",
  // below the bus's root_dir(); the hidraw device lies inside it.
  const std::string& hid_syspath() const { return sysfs_paths_.at(2); }

  // Waits up to timeout_ms for `count` bytes that the program wrote to the
  // device and returns them; fewer when the time ran out.
  std::vector<std::uint8_t> TakeWrittenBytes(std::size_t count, int timeout_ms);
  // Whether the program has written bytes that nobody took yet.
  bool HasUnreadWrites();

  // Queues one input report for the program to read (the report ID first
  // when the device numbers its reports), on every stream of the device.
  void InjectInputReport(const std::vector<std::uint8_t>& report);

  // Waits up to timeout_ms until the program has read every input report
  // injected so far; a pty joins reports that are read late, so a test that
  // needs two reports apart sends the second after this.
  bool WaitUntilInputTaken(int timeout_ms);

 private:
  friend class SimulatedHidBus;
  SimulatedHidDevice() = default;

  SimulatedDeviceTraits traits_;
  int index_ = -1;  // N of /dev/hidrawN
  std::string devnode_;
  std::string hid_sysname_;
  std::vector<std::string> sysfs_paths_;  // parent first
  // sys/dev/char links of its ptys' device numbers, one per stream.
  std::vector<std::string> dev_char_links_;
  int master_fd_ = -1;
  int slave_fd_ = -1;
  std::string slave_path_;
  // Streams added by AddReaderStream, newest last: {master, slave}.
  std::vector<std::pair<int, int>> extra_streams_;
  // Those of its ptys, when the bus holds terminals.
  std::vector<std::unique_ptr<TerminalHolder>> holders_;
  UMockdevIoctlBase* ioctl_handler_ = nullptr;
};

class SimulatedHidBus {
 public:
  SimulatedHidBus();
  ~SimulatedHidBus();  // unplugs whatever is still plugged
  SimulatedHidBus(const SimulatedHidBus&) = delete;
  SimulatedHidBus& operator=(const SimulatedHidBus&) = delete;

  // Plugs a device on the lowest free /dev/hidrawN, sending "add" uevents
  // parent first once its node is ready.
  SimulatedHidDevice& Plug(const SimulatedDeviceTraits& traits);
  SimulatedHidDevice& PlugController(const std::string& product = "Tamvero 3.1", bool numbered = false);
  // A HID device that is not a controller (a mouse).
  SimulatedHidDevice& PlugOtherDevice();
  // A controller that hid_enumerate lists but hid_open_path cannot open.
  SimulatedHidDevice& PlugUnopenableController(const std::string& product = "Tamvero 3.1");

  // Makes the node of a device plugged unopenable work, without a uevent:
  // as when udev finishes a node after "add" has been announced.
  void MakeOpenable(SimulatedHidDevice& device);

  // Gives the opens of the device's node from now on a stream of their own,
  // while those opened before keep theirs. hidraw hands every reader every
  // input report; one pty hands each byte to one reader. InjectInputReport
  // writes to every stream, TakeWrittenBytes takes from any.
  void AddReaderStream(SimulatedHidDevice& device);

  // Takes every permission off the node's pty: a process without
  // CAP_DAC_OVERRIDE then fails to open it with EACCES, as a user without
  // the udev rule's access does.
  void DenyAccess(SimulatedHidDevice& device);

  // Sends "remove" child first, removes the sysfs entries and the node, and
  // hangs up the device. `device` is gone afterwards.
  void Unplug(SimulatedHidDevice& device);

  // Replaces the USB product attribute with `bytes`, valid UTF-8 or not
  // (a description given to Plug must be valid UTF-8), without a uevent.
  void SetProductAttribute(SimulatedHidDevice& device, const std::string& bytes);

  // Sends a uevent for the device's USB parent alone (e.g. "change"), which
  // a watcher of hidraw devices must not take for a change of its own.
  void SendUsbParentEvent(SimulatedHidDevice& device, const std::string& action);

  // From now on, each pty of a plug is first taken as the terminal of a
  // TerminalHolder, until unplug, so that no process that opens the node
  // takes it as its own: as a real hidraw node, which is no terminal.
  // Needed where a session leader opens nodes (wine's device host). Off
  // unless asked for: each holder is a process forked from the test, which
  // doubled the CPU time of a soak of 200 plugs.
  void HoldTerminals() { hold_terminals_ = true; }

  const std::string& root_dir() const { return root_dir_; }

 private:
  void AttachNode(SimulatedHidDevice& device, dev_t& number);
  void LinkDeviceNumber(SimulatedHidDevice& device, dev_t number);

  UMockdevTestbed* testbed_ = nullptr;
  std::string root_dir_;
  int plug_count_ = 0;
  bool hold_terminals_ = false;
  std::vector<std::unique_ptr<SimulatedHidDevice>> devices_;
};

}  // namespace brindex::testing
