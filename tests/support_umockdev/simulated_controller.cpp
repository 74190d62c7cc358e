/*
 * Builds USB HID devices inside a umockdev testbed and plays their hardware side. Plug makes a
 * pty, links the node to its slave, attaches an ioctl handler and only then adds the sysfs entries
 * that announce the device; Unplug takes all this down again. What the program writes to the node
 * is read from the pty master, and input reports are written to that master. The bus owns the
 * devices and fills in their private fields, and the path list it stores parent first decides the
 * order of events and removals.
 */
#include "simulated_controller.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace brindex::testing {
namespace {

// The errno text is added only when errno is nonzero, so call this straight after the failed call,
// before another one can overwrite it.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("simulated HID bus: " + what + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
      .toHex()
      .toStdString();
}

// The mask keeps the result at four digits: 0x46D gives "046D", and a plug count of 65537 would
// give "0001".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// Answers the ioctls that opening a hidraw node and hidapi's attribute calls
// make.
struct IoctlAnswers {
  // A copy of the traits' values, owned by the signal connection, so the handler's thread never
  // reads the SimulatedHidDevice itself.
  std::vector<std::uint8_t> descriptor;
  std::uint16_t vendor_id;
  std::uint16_t product_id;
  int descriptor_size_error;
};

// Every path completes the client exactly once and returns TRUE, which tells umockdev that the
// request is dealt with. The argument is a pointer in the caller's process, so it has to be
// resolved to a local block before its data can be read or written; if that fails, the caller gets
// EFAULT.
gboolean HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user_data) {
  const auto* answers = static_cast<const IoctlAnswers*>(user_data);
  const gulong request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  GError* error = nullptr;

  // Must come before the normal size answer below, which would otherwise take the same request.
  if (request == HIDIOCGRDESCSIZE && answers->descriptor_size_error != 0) {
    umockdev_ioctl_client_complete(client, -1, answers->descriptor_size_error);
    return TRUE;
  }
  if (request == HIDIOCGRDESCSIZE) {
    UMockdevIoctlData* size = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), &error);
    if (size == nullptr) {
      g_clear_error(&error);
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return TRUE;
    }
    const int value = static_cast<int>(answers->descriptor.size());
    std::memcpy(size->data, &value, sizeof value);
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
  }
  if (request == HIDIOCGRDESC) {
    UMockdevIoctlData* desc = umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), &error);
    if (desc == nullptr) {
      g_clear_error(&error);
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return TRUE;
    }
    hidraw_report_descriptor reply{};
    // The caller's struct is read first because its size field says how much room it offers.
    std::memcpy(&reply, desc->data, sizeof reply);
    // The smallest of the three bounds the copy: a caller offering 4096 bytes for the mouse's
    // 50-byte descriptor gets 50, and one offering 10 gets the first 10.
    const std::size_t length = std::min<std::size_t>({reply.size, answers->descriptor.size(), HID_MAX_DESCRIPTOR_SIZE});
    std::memcpy(reply.value, answers->descriptor.data(), length);
    reply.size = static_cast<__u32>(length);
    std::memcpy(desc->data, &reply, sizeof reply);
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
  }
  if (request == HIDIOCGRAWINFO) {
    UMockdevIoctlData* info = umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_devinfo), &error);
    if (info == nullptr) {
      g_clear_error(&error);
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return TRUE;
    }
    hidraw_devinfo reply{};
    reply.bustype = 3;  // BUS_USB
    // The kernel struct has signed 16-bit fields. An ID such as 0xC077 turns negative here but
    // keeps its bits, so a reader that casts back to unsigned gets 0xC077 again.
    reply.vendor = static_cast<__s16>(answers->vendor_id);
    reply.product = static_cast<__s16>(answers->product_id);
    std::memcpy(info->data, &reply, sizeof reply);
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
  }
  umockdev_ioctl_client_complete(client, -1, ENOTTY);
  return TRUE;
}

// Runs when GLib drops the signal's closure, which makes the connection the single owner of the
// IoctlAnswers allocated in AttachNode.
void FreeAnswers(gpointer data, GClosure*) { delete static_cast<IoctlAnswers*>(data); }

// Opens a pty pair, puts it in raw mode and reports the slave's path and device number. Each
// descriptor goes straight into the caller's variable, so when those are a device's fields, its
// destructor closes them if a later step throws.
void MakePty(int& master_fd, int& slave_fd, dev_t& number, std::string& slave_path) {
  master_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_fd < 0) Fail("posix_openpt");
  if (grantpt(master_fd) != 0 || unlockpt(master_fd) != 0) Fail("unlockpt");
  char name[128];
  if (ptsname_r(master_fd, name, sizeof name) != 0) Fail("ptsname_r");
  slave_path = name;
  // While this descriptor is open, reads on the master do not fail with EIO between two opens by
  // the program.
  slave_fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_fd < 0) Fail("open pty slave");
  termios mode{};
  if (tcgetattr(slave_fd, &mode) != 0) Fail("tcgetattr");
  cfmakeraw(&mode);
  if (tcsetattr(slave_fd, TCSANOW, &mode) != 0) Fail("tcsetattr");
  struct stat info{};
  if (fstat(slave_fd, &info) != 0) Fail("fstat pty slave");
  number = info.st_rdev;
  // Reads on the master must return at once when nothing is there, as TakeWrittenBytes tries each
  // stream in turn and does its waiting in poll.
  const int flags = fcntl(master_fd, F_GETFL);
  fcntl(master_fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

// After Unplug there is nothing left to close, since the descriptors are -1 and the stream list is
// empty. This matters for a device whose Plug threw before it joined the bus's list.
SimulatedHidDevice::~SimulatedHidDevice() {
  if (master_fd_ >= 0) close(master_fd_);
  if (slave_fd_ >= 0) close(slave_fd_);
  for (const auto& [master, slave] : extra_streams_) {
    close(master);
    close(slave);
  }
}

std::vector<std::uint8_t> SimulatedHidDevice::TakeWrittenBytes(std::size_t count, int timeout_ms) {
  std::vector<std::uint8_t> bytes;
  // An unopenable device has no pty, so this returns empty at once instead of waiting out the
  // time.
  if (master_fd_ < 0) return bytes;
  std::vector<int> masters{master_fd_};
  for (const auto& stream : extra_streams_) masters.push_back(stream.first);
  bytes.resize(count);
  std::size_t taken = 0;
  // Once bytes come from one stream, the rest of the count comes from it too.
  int from = -1;
  // The deadline is counted in poll slices, so that no clock is read.
  constexpr int kSliceMs = 10;
  for (int waited = 0; taken < count && waited <= timeout_ms;) {
    bool got_any = false;
    for (int master : masters) {
      if (from >= 0 && master != from) continue;
      // Reads only what is still missing, so bytes of a following report stay in the pty. An
      // EAGAIN result counts as nothing read.
      const ssize_t got = read(master, bytes.data() + taken, count - taken);
      if (got > 0) {
        taken += static_cast<std::size_t>(got);
        from = master;
        got_any = true;
        break;
      }
    }
    if (got_any) continue;
    std::vector<pollfd> watch;
    for (int master : masters) watch.push_back({master, POLLIN, 0});
    poll(watch.data(), watch.size(), kSliceMs);
    // Only passes that read nothing use up the time: with timeout_ms 20 there are up to three of
    // them, at waited 0, 10 and 20. Even a timeout of 0 tries each stream once.
    waited += kSliceMs;
  }
  bytes.resize(taken);
  return bytes;
}

bool SimulatedHidDevice::HasUnreadWrites() {
  if (master_fd_ < 0) return false;
  std::vector<pollfd> watch{{master_fd_, POLLIN, 0}};
  for (const auto& stream : extra_streams_) watch.push_back({stream.first, POLLIN, 0});
  if (poll(watch.data(), watch.size(), 0) <= 0) return false;
  // poll also counts a descriptor that has only an error or a hang-up, so a positive result alone
  // does not prove that there are bytes.
  return std::any_of(watch.begin(), watch.end(), [](const pollfd& w) { return (w.revents & POLLIN) != 0; });
}

void SimulatedHidDevice::InjectInputReport(const std::vector<std::uint8_t>& report) {
  if (master_fd_ < 0) throw std::logic_error("simulated HID bus: the device has no open node");
  std::vector<int> masters{master_fd_};
  for (const auto& stream : extra_streams_) masters.push_back(stream.first);
  for (int master : masters) {
    std::size_t written = 0;
    while (written < report.size()) {
      // The master is non-blocking, so a write may be partial or fail with EAGAIN when the pty is
      // full. The loop goes on from the last byte accepted, and the call lasts until the reader
      // has made room for the whole report.
      const ssize_t count = write(master, report.data() + written, report.size() - written);
      if (count < 0 && errno != EAGAIN && errno != EINTR) Fail("inject input report");
      if (count > 0) written += static_cast<std::size_t>(count);
    }
  }
}

// Asks each slave how many bytes are still queued and waits for the sum to reach zero. A stream
// that nobody reads any more keeps the sum above zero, and the result is then false.
bool SimulatedHidDevice::WaitUntilInputTaken(int timeout_ms) {
  std::vector<int> slaves{slave_fd_};
  for (const auto& stream : extra_streams_) slaves.push_back(stream.second);
  // The raw call: umockdev's preload answers ioctl() on these fds with ENOTTY.
  const auto pending = [&] {
    int total = 0;
    for (int slave : slaves) {
      int bytes = 0;
      if (slave >= 0 && syscall(SYS_ioctl, slave, FIONREAD, &bytes) == 0) total += bytes;
    }
    return total;
  };
  // Bytes written to the master reach the slave's queue a moment later, so
  // an empty queue at first may only mean that they have not arrived yet:
  // wait for them to show, unless the reader has been quicker still.
  constexpr int kSliceMs = 5;
  constexpr int kArrivalMs = 300;
  // When the reader took the report before the first look, this runs its full 300 ms and the next
  // loop returns true at once. The time is not part of timeout_ms, so a timeout of 5000 can take
  // about 5.3 seconds.
  for (int waited = 0; waited < kArrivalMs && pending() == 0; waited += kSliceMs) poll(nullptr, 0, kSliceMs);
  for (int waited = 0; waited <= timeout_ms; waited += kSliceMs) {
    if (pending() == 0) return true;
    poll(nullptr, 0, kSliceMs);
  }
  return false;
}

SimulatedHidBus::SimulatedHidBus() {
  // True only for a session leader, the one kind of process that gains a controlling terminal by
  // opening one. The signal stays ignored after the bus is gone, and children started later
  // inherit that.
  if (getsid(0) == getpid()) signal(SIGHUP, SIG_IGN);
  testbed_ = umockdev_testbed_new();
  if (testbed_ == nullptr) Fail("umockdev_testbed_new");
  // The returned string belongs to the caller, so it is freed once copied.
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  root_dir_ = root;
  g_free(root);
}

// Unplug erases its device from devices_, which is what ends the loop. The testbed is released
// last because each Unplug still uses it.
SimulatedHidBus::~SimulatedHidBus() {
  while (!devices_.empty()) Unplug(*devices_.back());
  g_object_unref(testbed_);
}

// Takes the lowest index no plugged device has: with hidraw0 and hidraw2 present, the new one is
// hidraw1. If a step fails it throws, and the device never joins devices_.
SimulatedHidDevice& SimulatedHidBus::Plug(const SimulatedDeviceTraits& traits) {
  auto device = std::unique_ptr<SimulatedHidDevice>(new SimulatedHidDevice());
  device->traits_ = traits;
  int index = 0;
  while (std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) { return d->index_ == index; })) ++index;
  device->index_ = index;
  const std::string node_name = "hidraw" + std::to_string(index);
  device->devnode_ = "/dev/" + node_name;
  ++plug_count_;
  // plug_count_ never goes down, so plugging, unplugging and plugging again gives hidraw0 both
  // times, but names ending in .0001 and then .0002.
  device->hid_sysname_ = "0003:" + Hex4(traits.vendor_id) + ":" + Hex4(traits.product_id) + "." + Hex4(plug_count_);

  // The node first, so that whoever hears "add" finds it ready.
  dev_t number = makedev(240, static_cast<unsigned>(index));
  mkdir((root_dir_ + "/dev").c_str(), 0755);
  // AttachNode replaces the provisional number 240:index with that of the pty slave, and the
  // description below publishes the result. An unopenable device keeps 240:index.
  if (traits.openable) {
    AttachNode(*device, number);
  } else {
    const std::string node_in_root = root_dir_ + device->devnode_;
    unlink(node_in_root.c_str());
    const std::string missing = root_dir_ + "/dev/.unplugged-" + node_name;
    if (symlink(missing.c_str(), node_in_root.c_str()) != 0) Fail("symlink " + node_in_root);
  }
  const std::string major_minor = std::to_string(major(number)) + ":" + std::to_string(minor(number));

  const std::string port = "1-" + std::to_string(index + 1);
  const std::string usb = "/devices/pci0000:00/usb1/" + port;
  const std::string interface = usb + "/" + port + ":1.0";
  const std::string hid = interface + "/" + device->hid_sysname_;
  const std::string hidraw = hid + "/hidraw/" + node_name;
  const std::string serial = "SIM" + std::to_string(plug_count_);
  // Blank lines separate the devices, listed parent first. P is the path, E a uevent property, A a
  // text attribute, H a binary attribute in hex and L a link. HID_ID needs eight digits per ID,
  // hence the added zeros: 0003:00001234:00005678.
  const std::string description =
      "P: " + usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=" + Hex4(traits.vendor_id) +
      "\nA: idProduct=" + Hex4(traits.product_id) + "\nA: bcdDevice=0100\nA: product=" + traits.product +
      "\nA: manufacturer=Simulated\nA: serial=" + serial + "\n\n" +
      "P: " + interface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=00\n\n" +
      "P: " + hid + "\nE: SUBSYSTEM=hid\nE: HID_ID=0003:0000" + Hex4(traits.vendor_id) + ":0000" +
      Hex4(traits.product_id) + "\nE: HID_NAME=Simulated " + traits.product + "\nE: HID_UNIQ=" + serial +
      "\nH: report_descriptor=" + Hex(traits.report_descriptor) + "\n\n" +
      "P: " + hidraw + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=" + device->devnode_ + "\nE: MAJOR=" +
      std::to_string(major(number)) + "\nE: MINOR=" + std::to_string(minor(number)) + "\nA: dev=" + major_minor +
      "\nL: device=../../../" + device->hid_sysname_ + "\n";

  // The device number's link too, before the "add" that adding sends: a
  // program that opens the node at once checks its handle through it.
  device->sysfs_paths_ = {"/sys" + usb, "/sys" + interface, "/sys" + hid, "/sys" + hidraw};
  // Needs sysfs_paths_ filled in, as it links to the last entry. The link points at nothing until
  // the next call creates the hidraw directory.
  LinkDeviceNumber(*device, number);
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
    const std::string message = error != nullptr ? error->message : "unknown";
    g_clear_error(&error);
    Fail("add_from_string: " + message);
  }
  // The list holds pointers, so the reference returned stays valid when later plugs make the
  // vector grow.
  devices_.push_back(std::move(device));
  return *devices_.back();
}

SimulatedHidDevice& SimulatedHidBus::PlugController(const std::string& product, bool numbered) {
  SimulatedDeviceTraits traits;
  traits.product = product;
  traits.report_descriptor = ControllerReportDescriptor(numbered);
  return Plug(traits);
}

SimulatedHidDevice& SimulatedHidBus::PlugOtherDevice() {
  SimulatedDeviceTraits traits;
  traits.product = "USB Optical Mouse";
  traits.vendor_id = 0x046D;
  traits.product_id = 0xC077;
  // Buttons and X/Y of a boot mouse: one 3-byte input report.
  traits.report_descriptor = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
                            0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
                            0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15,
                            0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
  return Plug(traits);
}

// The device has no pty, so InjectInputReport throws and TakeWrittenBytes returns nothing until
// MakeOpenable gives it one.
SimulatedHidDevice& SimulatedHidBus::PlugUnopenableController(const std::string& product) {
  SimulatedDeviceTraits traits;
  traits.product = product;
  traits.openable = false;
  return Plug(traits);
}

void SimulatedHidBus::SendUsbParentEvent(SimulatedHidDevice& device, const std::string& action) {
  // The first path is the USB device, as the list runs from parent to child.
  umockdev_testbed_uevent(testbed_, device.sysfs_paths_.front().c_str(), action.c_str());
}

// Does nothing for a device that already has its pty. Otherwise the new pty brings a new device
// number, and the MAJOR and MINOR properties, the dev attribute and the sys/dev/char link must all
// move to it, or the check of an open handle against sysfs would fail.
void SimulatedHidBus::MakeOpenable(SimulatedHidDevice& device) {
  if (device.master_fd_ >= 0) return;
  dev_t number{};
  AttachNode(device, number);
  const std::string hidraw = device.sysfs_paths_.back();
  umockdev_testbed_set_property_int(testbed_, hidraw.c_str(), "MAJOR", static_cast<int>(major(number)));
  umockdev_testbed_set_property_int(testbed_, hidraw.c_str(), "MINOR", static_cast<int>(minor(number)));
  const std::string major_minor = std::to_string(major(number)) + ":" + std::to_string(minor(number));
  umockdev_testbed_set_attribute(testbed_, hidraw.c_str(), "dev", major_minor.c_str());
  // Drops the link for the provisional 240:index, which no open handle can have.
  for (const std::string& link : device.dev_char_links_) unlink(link.c_str());
  device.dev_char_links_.clear();
  LinkDeviceNumber(device, number);
}

// Points the node's symlink at a second pty. Handles already open stay on the old one, whose
// sys/dev/char link is kept for them. The ioctl handler is not attached again, because it is bound
// to the node's path and not to a pty.
void SimulatedHidBus::AddReaderStream(SimulatedHidDevice& device) {
  if (device.master_fd_ < 0) throw std::logic_error("simulated HID bus: the device has no open node");
  int master = -1;
  int slave = -1;
  dev_t number{};
  std::string slave_path;
  MakePty(master, slave, number, slave_path);
  device.extra_streams_.emplace_back(master, slave);
  if (hold_terminals_) device.holders_.push_back(std::make_unique<TerminalHolder>(slave_path));
  // DenyAccess works on this path, so from here on it affects the newest pty only.
  device.slave_path_ = slave_path;
  const std::string node_in_root = root_dir_ + device.devnode_;
  unlink(node_in_root.c_str());
  if (symlink(slave_path.c_str(), node_in_root.c_str()) != 0) Fail("symlink " + node_in_root);
  // Every handle on a hidraw node leads to the same plug.
  LinkDeviceNumber(device, number);
}

// Handles that are already open keep working, since permissions are checked at open. A device
// without a pty has no path and makes this throw.
void SimulatedHidBus::DenyAccess(SimulatedHidDevice& device) {
  if (device.slave_path_.empty() || chmod(device.slave_path_.c_str(), 0) != 0) Fail("chmod " + device.slave_path_);
}

void SimulatedHidBus::AttachNode(SimulatedHidDevice& device, dev_t& number) {
  const std::string node_in_root = root_dir_ + device.devnode_;
  std::string slave_path;
  MakePty(device.master_fd_, device.slave_fd_, number, slave_path);
  device.slave_path_ = slave_path;
  // The holder comes before the symlink, so that the program cannot reach the pty through the node
  // while it is still free to be taken as a terminal.
  if (hold_terminals_) device.holders_.push_back(std::make_unique<TerminalHolder>(slave_path));
  unlink(node_in_root.c_str());
  if (symlink(slave_path.c_str(), node_in_root.c_str()) != 0) Fail("symlink " + node_in_root);
  device.ioctl_handler_ = umockdev_ioctl_base_new();
  const SimulatedDeviceTraits& traits = device.traits_;
  g_signal_connect_data(device.ioctl_handler_, "handle-ioctl", G_CALLBACK(HandleIoctl),
                        new IoctlAnswers{traits.report_descriptor, traits.vendor_id, traits.product_id,
                                         traits.descriptor_size_error},
                        FreeAnswers,
                        GConnectFlags{});
  GError* error = nullptr;
  // Bound to the node's path as the program sees it, without the testbed root. The device keeps
  // its own reference to the handler until Unplug detaches and releases it.
  if (!umockdev_testbed_attach_ioctl(testbed_, device.devnode_.c_str(), device.ioctl_handler_, &error)) {
    const std::string message = error != nullptr ? error->message : "unknown";
    g_clear_error(&error);
    Fail("attach_ioctl: " + message);
  }
}

// hidapi compares an open handle's device number with sysfs, through
// sys/dev/char/MAJ:MIN, which must lead to the hidraw device of this plug.
void SimulatedHidBus::LinkDeviceNumber(SimulatedHidDevice& device, dev_t number) {
  const std::string major_minor = std::to_string(major(number)) + ":" + std::to_string(minor(number));
  // The result is ignored, as the directories are there already from the second plug on.
  mkdir((root_dir_ + "/sys/dev").c_str(), 0755);
  mkdir((root_dir_ + "/sys/dev/char").c_str(), 0755);
  const std::string link = root_dir_ + "/sys/dev/char/" + major_minor;
  // symlink fails if the name exists, and the kernel reuses the numbers of closed ptys.
  unlink(link.c_str());
  if (symlink((root_dir_ + device.sysfs_paths_.back()).c_str(), link.c_str()) != 0) Fail("dev/char link");
  device.dev_char_links_.push_back(link);
}

// The attribute sits on the USB device, the first path. The length is passed along, so zero bytes
// in the value do not cut it short.
void SimulatedHidBus::SetProductAttribute(SimulatedHidDevice& device, const std::string& bytes) {
  // umockdev takes the bytes as non-const but only copies them.
  std::vector<guint8> copy(bytes.begin(), bytes.end());
  umockdev_testbed_set_attribute_binary(testbed_, device.sysfs_paths_.front().c_str(), "product", copy.data(),
                                        static_cast<gssize>(copy.size()));
}

void SimulatedHidBus::Unplug(SimulatedHidDevice& device) {
  // Two passes, so that every "remove" goes out while the whole tree can still be read; removing
  // each device right after its event would hide children from whoever handles the parent's.
  for (auto path = device.sysfs_paths_.rbegin(); path != device.sysfs_paths_.rend(); ++path)
    umockdev_testbed_uevent(testbed_, path->c_str(), "remove");
  for (auto path = device.sysfs_paths_.rbegin(); path != device.sysfs_paths_.rend(); ++path)
    umockdev_testbed_remove_device(testbed_, path->c_str());
  // Null for a device that never became openable.
  if (device.ioctl_handler_ != nullptr) {
    umockdev_testbed_detach_ioctl(testbed_, device.devnode_.c_str(), nullptr);
    g_object_unref(device.ioctl_handler_);
    device.ioctl_handler_ = nullptr;
  }
  // The names go before the hang-up, so a program that reopens the node as soon as its read fails
  // finds no node.
  unlink((root_dir_ + device.devnode_).c_str());
  for (const std::string& link : device.dev_char_links_) unlink(link.c_str());
  device.dev_char_links_.clear();
  // Hang-up: the program's reads on the node fail from here on.
  if (device.master_fd_ >= 0) close(device.master_fd_);
  // Reset so that the destructor, which runs at the erase below, does not close a number that may
  // by then belong to another file.
  device.master_fd_ = -1;
  if (device.slave_fd_ >= 0) close(device.slave_fd_);
  device.slave_fd_ = -1;
  for (const auto& [master, slave] : device.extra_streams_) {
    close(master);
    close(slave);
  }
  device.extra_streams_.clear();
  device.holders_.clear();
  // Destroys the device, so nothing may use the reference after this. The device must be one this
  // bus plugged, or the search finds nothing to erase.
  devices_.erase(std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.get() == &device; }));
}

}  // namespace brindex::testing
