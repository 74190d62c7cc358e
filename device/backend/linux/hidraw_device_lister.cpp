#include "device/backend/linux/hidraw_device_lister.h"

#include <libudev.h>
#include <linux/input.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "device/backend/utf16_text.h"

namespace brindex {
namespace {

struct UdevUnref {
  void operator()(udev* context) const { udev_unref(context); }
  void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
  void operator()(udev_device* device) const { udev_device_unref(device); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

// libudev answers "nothing" both for what is not there and for what it could
// not read. Only a shortage of descriptors or memory makes a listing fail:
// anything else means the device or attribute is missing or going.
bool SystemShortOf(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS; }

HidrawDescription Unreadable() {
  const int error = errno;
  return {std::nullopt, SystemShortOf(error) ? error : 0};
}

bool StillPresent(udev_device* device) {
  const char* syspath = udev_device_get_syspath(device);
  return syspath != nullptr && access((std::string(syspath) + "/uevent").c_str(), F_OK) == 0;
}

// The bus of HID_ID "0003:000005AC:00008242" (bus, vendor, product).
std::optional<unsigned> BusOf(const char* hid_id) {
  unsigned bus = 0;
  unsigned vendor = 0;
  unsigned product = 0;
  if (std::sscanf(hid_id, "%x:%x:%x", &bus, &vendor, &product) != 3) return std::nullopt;
  return bus;
}

}  // namespace

HidrawDescription DescribeHidrawDevice(udev_device* hidraw) {
  const char* node = udev_device_get_devnode(hidraw);
  if (node == nullptr || node[0] == '\0') return Unreadable();
  // Parents belong to the child and go with it.
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
  if (hid == nullptr) return Unreadable();
  const char* hid_id = udev_device_get_property_value(hid, "HID_ID");
  if (hid_id == nullptr) return Unreadable();  // gone since it was listed, or no HID device
  const std::optional<unsigned> bus = BusOf(hid_id);
  if (!bus) return {};
  const char* sysname = udev_device_get_sysname(hid);
  if (sysname == nullptr) return Unreadable();

  HidDeviceEntry entry{node, {}, sysname};
  // The kernel's name for the device: "manufacturer product" on USB.
  const auto hid_name = [&]() -> std::optional<std::u16string> {
    const char* name = udev_device_get_property_value(hid, "HID_NAME");
    if (name != nullptr) return Utf8ToUtf16(name, kMaxProductUnits);
    if (SystemShortOf(errno)) return std::nullopt;
    return std::u16string();
  };
  switch (*bus) {
    case BUS_USB: {
      // A USB device's product string is its own attribute; a virtual
      // (uhid) device on the USB bus has no USB parent and goes by its HID
      // name, as the other buses do.
      udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
      if (usb == nullptr) {
        if (SystemShortOf(errno)) return Unreadable();
        std::optional<std::u16string> name = hid_name();
        if (!name) return Unreadable();
        entry.product = std::move(*name);
        break;
      }
      const char* product = udev_device_get_sysattr_value(usb, "product");
      if (product != nullptr) {
        entry.product = Utf8ToUtf16(product, kMaxProductUnits);
      } else if (SystemShortOf(errno)) {
        return Unreadable();
      } else if (!StillPresent(usb)) {
        return {};  // a device without a product string stays listed, with none
      }
      break;
    }
    case BUS_BLUETOOTH:
    case BUS_I2C:
    case BUS_SPI: {
      std::optional<std::u16string> name = hid_name();
      if (!name) return Unreadable();
      entry.product = std::move(*name);
      break;
    }
    default:
      return {};
  }
  return {std::move(entry), 0};
}

HidDeviceListing ListHidrawDevices() {
  HidDeviceListing listing;
  const auto failed = [&listing](int error) {
    listing.devices.clear();
    listing.failure = std::strerror(error != 0 ? error : EIO);
    return listing;
  };
  const UdevPtr<udev> context(udev_new());
  if (!context) return failed(errno);
  const UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
  if (!enumeration) return failed(errno);
  if (const int result = udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw"); result < 0) {
    return failed(-result);
  }
  if (const int result = udev_enumerate_scan_devices(enumeration.get()); result < 0) return failed(-result);
  udev_list_entry* item = nullptr;
  udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumeration.get())) {
    const char* syspath = udev_list_entry_get_name(item);
    if (syspath == nullptr) continue;
    const UdevPtr<udev_device> hidraw(udev_device_new_from_syspath(context.get(), syspath));
    if (!hidraw) {
      if (SystemShortOf(errno)) return failed(errno);
      continue;  // gone since it was listed
    }
    HidrawDescription description = DescribeHidrawDevice(hidraw.get());
    if (description.failure != 0) return failed(description.failure);
    if (description.entry) listing.devices.push_back(std::move(*description.entry));
  }
  return listing;
}

}  // namespace brindex
