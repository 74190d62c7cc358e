// The hidraw listing over libudev against simulated sysfs trees: which
// devices are listed, in which order, with which product strings and
// identities; devices with missing or vanishing attributes left out; and a
// listing that the system cannot make told apart from an empty one.

#include <gtest/gtest.h>
#include <libudev.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "device/backend/linux/hidraw_device_lister.h"

namespace brindex {
namespace {

struct Node {
  const char* what;
  bool usb;                            // below a USB device and interface
  std::optional<std::string> product;  // the USB device's product attribute
  bool hid;                            // below a hid device
  std::string hid_uevent;              // that device's uevent lines
  bool devname = true;
  bool uevent_unreadable = false;      // the hid device's uevent cannot be read
  std::optional<std::u16string> listed = std::nullopt;  // none: left out
  // Written into the hid device's uevent as its HID_NAME, byte for byte
  // (a description holds valid UTF-8 alone).
  std::optional<std::string> raw_hid_name = std::nullopt;
};

const std::string kComplete = "HID_ID=0003:00001234:00005678\nE: HID_NAME=Vendor Tamvero 3 HID\nE: HID_UNIQ=SN1";

std::string Uevent(const char* bus) {
  return std::string("HID_ID=") + bus + ":00001234:00005678\nE: HID_NAME=Vendor Tamvero 3 HID\nE: HID_UNIQ=";
}

std::vector<Node> Nodes() {
  const std::u16string name = u"Vendor Tamvero 3 HID";
  return {
      {"USB product attribute", true, "Tamvero 3.1", true, kComplete, true, false, u"Tamvero 3.1"},
      {"USB device without a product string", true, std::nullopt, true, kComplete, true, false, u""},
      {"virtual device on the USB bus (uhid)", false, std::nullopt, true, kComplete, true, false, name},
      {"Bluetooth", false, std::nullopt, true, Uevent("0005"), true, false, name},
      {"I2C", false, std::nullopt, true, Uevent("0018"), true, false, name},
      {"SPI", false, std::nullopt, true, Uevent("001C"), true, false, name},
      {"Bluetooth below a USB adapter: HID_NAME", true, "Adapter", true, Uevent("0005"), true, false, name},
      {"virtual bus", false, std::nullopt, true, Uevent("0006"), true, false},
      {"no HID_UNIQ", true, "Tamvero 3.1", true, "HID_ID=0003:00001234:00005678\nE: HID_NAME=x", true, false,
       u"Tamvero 3.1"},
      {"no HID_NAME", true, "Tamvero 3.1", true, "HID_ID=0003:00001234:00005678\nE: HID_UNIQ=", true, false,
       u"Tamvero 3.1"},
      {"no HID_NAME on Bluetooth", false, std::nullopt, true, "HID_ID=0005:00001234:00005678", true, false, u""},
      {"HID_ID unreadable", true, "Tamvero 3.1", true, "HID_ID=0003\nE: HID_NAME=x\nE: HID_UNIQ=", true, false},
      {"no hid parent", true, "Tamvero 3.1", false, "", true, false},
      {"no node", true, "Tamvero 3.1", true, kComplete, false, false},
      {"cut to 254 units", true, std::string(300, 'x'), true, kComplete, true, false, std::u16string(254, u'x')},
      // Malformed UTF-8: each maximal malformed piece is one U+FFFD, the
      // rest reads; a character cut short by the end is dropped.
      {"beyond U+10FFFF (six bytes)", true, "\xFC\x84\x80\x80\x80\x80" "a", true, kComplete, true, false,
       std::u16string(6, u'\uFFFD') + u"a"},
      {"encoded surrogate", true, "\xED\xA0\x80Tamvero 3", true, kComplete, true, false,
       u"\uFFFD\uFFFD\uFFFDTamvero 3"},
      {"overlong", true, "\xC0\xAFTamvero 3", true, kComplete, true, false, u"\uFFFD\uFFFDTamvero 3"},
      {"a lead byte without its continuation", true, "Tamvero\xE2 3", true, kComplete, true, false,
       u"Tamvero\uFFFD 3"},
      {"cut off sequence", true, "Tamvero 3\xE2\x82", true, kComplete, true, false, u"Tamvero 3"},
      {"byte order mark and noncharacter", true, "\xEF\xBB\xBF\xEF\xBF\xBETamvero 3", true, kComplete, true, false,
       u"\uFEFF\uFFFETamvero 3"},
      // The kernel cuts HID_NAME at 128 bytes, here within "Л" (D0 9B).
      {"HID_NAME cut within a character", false, std::nullopt, true, "HID_ID=0005:00001234:00005678", true, false,
       std::u16string(127, u'x'), std::string(127, 'x') + "\xD0"},
      {"a malformed byte within HID_NAME", false, std::nullopt, true, "HID_ID=0005:00001234:00005678", true, false,
       u"Tamvero\uFFFD3", std::string("Tamvero\x80" "3")}, 
      {"hid uevent unreadable", true, "Tamvero 3.1", true, kComplete, true, true},
  };
}

class HidrawListerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testbed_ = umockdev_testbed_new();
    ASSERT_NE(testbed_, nullptr);
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
  }
  void TearDown() override { g_object_unref(testbed_); }

  // Adds `node` as device `index`; returns its node ("/dev/hidrawN").
  std::string Add(const Node& node, int index) {
    const std::string n = std::to_string(index);
    const std::string usb = "/devices/pci0000:00/usb1/1-" + n;
    const std::string interface = usb + "/1-" + n + ":1.0";
    const std::string above = node.usb ? interface : "/devices/virtual/misc/uhid";
    const std::string hid = above + "/0003:1234:5678." + n;
    const std::string hidraw = (node.hid ? hid : interface) + "/hidraw/hidraw" + n;
    std::string description;
    if (node.usb) {
      description += "P: " + usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n\nP: " + interface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n\n";
    }
    if (node.hid) description += "P: " + hid + "\nE: SUBSYSTEM=hid\nE: " + node.hid_uevent + "\n\n";
    description += "P: " + hidraw + "\nE: SUBSYSTEM=hidraw\n";
    if (node.devname) description += "E: DEVNAME=/dev/hidraw" + n + "\n";
    GError* error = nullptr;
    EXPECT_TRUE(umockdev_testbed_add_from_string(testbed_, description.c_str(), &error))
        << (error ? error->message : "");
    g_clear_error(&error);
    if (node.product) {
      // Set apart: a description holds valid UTF-8 alone.
      std::vector<guint8> bytes(node.product->begin(), node.product->end());
      umockdev_testbed_set_attribute_binary(testbed_, ("/sys" + usb).c_str(), "product", bytes.data(),
                                            static_cast<gssize>(bytes.size()));
    }
    if (node.raw_hid_name) {
      std::ofstream uevent(root_ + "/sys" + hid + "/uevent", std::ios::app | std::ios::binary);
      uevent << "HID_NAME=" << *node.raw_hid_name << "\n";
    }
    if (node.uevent_unreadable) {
      // Still there for libudev to take the device, unreadable as a file.
      const std::string uevent = root_ + "/sys" + hid + "/uevent";
      EXPECT_EQ(unlink(uevent.c_str()), 0);
      EXPECT_EQ(mkdir(uevent.c_str(), 0755), 0);
    }
    syspaths_.push_back("/sys" + hidraw);
    usb_paths_.push_back("/sys" + usb);
    return "/dev/hidraw" + n;
  }

  UMockdevTestbed* testbed_ = nullptr;
  std::string root_;
  std::vector<std::string> syspaths_;
  std::vector<std::string> usb_paths_;
};

TEST_F(HidrawListerTest, ListsWhatTheKernelSaysAndLeavesOutWhatCannotBeRead) {
  const std::vector<Node> nodes = Nodes();
  std::vector<std::pair<std::string, std::u16string>> expected;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::string path = Add(nodes[i], static_cast<int>(i));
    if (nodes[i].listed) expected.emplace_back(path, *nodes[i].listed);
  }
  const HidDeviceListing listing = ListHidrawDevices();
  EXPECT_FALSE(listing.Failed()) << listing.failure;
  std::vector<std::pair<std::string, std::u16string>> listed;
  for (const HidDeviceEntry& entry : listing.devices) {
    // The kernel's name of the HID device, which tells plugs on one node apart.
    const std::string number = entry.path.substr(std::string("/dev/hidraw").size());
    EXPECT_EQ(entry.identity, "0003:1234:5678." + number);
    listed.emplace_back(entry.path, entry.product);
  }
  // libudev's order is that of the devices' sysfs paths.
  std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
    const auto where = [&](const std::string& path) {
      return syspaths_[static_cast<std::size_t>(std::stoi(path.substr(std::string("/dev/hidraw").size())))];
    };
    return where(a.first) < where(b.first);
  });
  EXPECT_EQ(listed, expected);
}

// Out of file descriptors, the system cannot say what is plugged in: the
// listing fails rather than coming back empty, and lists again once there
// are descriptors to spare.
TEST_F(HidrawListerTest, AListingWithoutDescriptorsFailsRatherThanComingBackEmpty) {
  Add(Nodes().front(), 0);
  Add(Nodes().front(), 1);
  // A low limit keeps this quick; the descriptors are taken on a path that
  // umockdev does not track.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit saved = limit;
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  std::vector<int> taken;
  while (true) {
    const int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) break;
    taken.push_back(fd);
  }
  ASSERT_EQ(errno, EMFILE);
  // Room for the enumeration's first descriptors, not for every device.
  for (int spare = 0; spare < 2 && !taken.empty(); ++spare) {
    close(taken.back());
    taken.pop_back();
  }
  const HidDeviceListing starved = ListHidrawDevices();
  for (const int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_TRUE(starved.Failed());
  EXPECT_TRUE(starved.devices.empty());

  const HidDeviceListing listing = ListHidrawDevices();
  EXPECT_FALSE(listing.Failed()) << listing.failure;
  EXPECT_EQ(listing.devices.size(), 2u);
}

// A device found by the listing goes before its attributes are read: with
// its node and parents already looked up, as hidapi's listing had when it
// crashed; and, later, with the HID device read and the USB device gone.
TEST_F(HidrawListerTest, ADeviceGoneWhileItIsReadIsLeftOut) {
  Add(Nodes().front(), 0);
  Add(Nodes().front(), 1);
  udev* context = udev_new();
  ASSERT_NE(context, nullptr);
  for (const bool hid_read : {false, true}) {
    SCOPED_TRACE(hid_read ? "the USB device gone" : "the HID device gone");
    const std::size_t index = hid_read ? 1 : 0;
    udev_device* hidraw = udev_device_new_from_syspath(context, syspaths_[index].c_str());
    ASSERT_NE(hidraw, nullptr);
    ASSERT_NE(udev_device_get_devnode(hidraw), nullptr);
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    ASSERT_NE(hid, nullptr);
    if (hid_read) {
      ASSERT_NE(udev_device_get_sysattr_value(hid, "uevent"), nullptr);
      ASSERT_NE(udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device"), nullptr);
    }
    const std::string usb = root_ + usb_paths_[index];
    ASSERT_EQ(std::rename(usb.c_str(), (usb + ".gone").c_str()), 0);
    const HidrawDescription gone = DescribeHidrawDevice(hidraw);
    EXPECT_FALSE(gone.entry.has_value());
    EXPECT_EQ(gone.failure, 0) << "a device that went is no failure of the listing";
    udev_device_unref(hidraw);

    // Back in place, it is read whole again.
    ASSERT_EQ(std::rename((usb + ".gone").c_str(), usb.c_str()), 0);
    hidraw = udev_device_new_from_syspath(context, syspaths_[index].c_str());
    ASSERT_NE(hidraw, nullptr);
    const std::optional<HidDeviceEntry> back = DescribeHidrawDevice(hidraw).entry;
    udev_device_unref(hidraw);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->product, u"Tamvero 3.1");
  }
  udev_unref(context);
}

}  // namespace
}  // namespace brindex
