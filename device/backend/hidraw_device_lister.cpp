#include "device/backend/hidraw_device_lister.h"

#include <libudev.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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

// What the HID device's uevent says about it. All three keys must be there
// (HID_NAME and HID_UNIQ may be empty); the last line of a key counts.
struct HidUevent {
  unsigned bus_type = 0;
  bool found_id = false;
  std::optional<std::string> name;
  bool found_uniq = false;
};

HidUevent ParseHidUevent(std::string_view uevent) {
  // hidapi reads the first 1023 bytes alone.
  std::string text(uevent.substr(0, 1023));
  HidUevent parsed;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    const std::string line = text.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "HID_ID") {
      // "0003:000005AC:00008242": bus, vendor, product.
      unsigned short vendor = 0;
      unsigned short product = 0;
      if (std::sscanf(value.c_str(), "%x:%hx:%hx", &parsed.bus_type, &vendor, &product) == 3) parsed.found_id = true;
    } else if (key == "HID_NAME") {
      parsed.name = value;
    } else if (key == "HID_UNIQ") {
      parsed.found_uniq = true;
    }
  }
  return parsed;
}

bool StillPresent(udev_device* device) {
  const char* syspath = udev_device_get_syspath(device);
  return syspath != nullptr && access((std::string(syspath) + "/uevent").c_str(), F_OK) == 0;
}

}  // namespace

std::optional<HidDeviceEntry> DescribeHidrawDevice(udev_device* hidraw) {
  const char* node = udev_device_get_devnode(hidraw);
  if (node == nullptr || node[0] == '\0') return std::nullopt;
  // Parents belong to the child and go with it.
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
  if (hid == nullptr) return std::nullopt;
  const char* uevent = udev_device_get_sysattr_value(hid, "uevent");
  if (uevent == nullptr) return std::nullopt;  // gone since it was listed
  const HidUevent parsed = ParseHidUevent(uevent);
  if (!parsed.found_id || !parsed.name || !parsed.found_uniq) return std::nullopt;

  HidDeviceEntry entry{node, {}, {}};
  switch (parsed.bus_type) {
    case BUS_USB: {
      // A USB device's product string is its own attribute; a virtual
      // (uhid) device on the USB bus has no USB parent and is named as the
      // other buses are.
      udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
      if (usb == nullptr) {
        entry.product = Utf8ToUtf16(*parsed.name, kMaxProductUnits);
        break;
      }
      const char* product = udev_device_get_sysattr_value(usb, "product");
      if (product != nullptr) {
        entry.product = Utf8ToUtf16(product, kMaxProductUnits);
      } else if (!StillPresent(usb)) {
        return std::nullopt;  // a device without a product string stays listed
      }
      break;
    }
    case BUS_BLUETOOTH:
    case BUS_I2C:
    case BUS_SPI:
      entry.product = Utf8ToUtf16(*parsed.name, kMaxProductUnits);
      break;
    default:
      return std::nullopt;
  }
  return entry;
}

std::vector<HidDeviceEntry> ListHidrawDevices() {
  std::vector<HidDeviceEntry> entries;
  const UdevPtr<udev> context(udev_new());
  if (!context) return entries;
  const UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
  if (!enumeration) return entries;
  udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw");
  udev_enumerate_scan_devices(enumeration.get());
  udev_list_entry* item = nullptr;
  udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumeration.get())) {
    const char* syspath = udev_list_entry_get_name(item);
    if (syspath == nullptr) continue;
    const UdevPtr<udev_device> hidraw(udev_device_new_from_syspath(context.get(), syspath));
    if (!hidraw) continue;  // gone since it was listed
    if (std::optional<HidDeviceEntry> entry = DescribeHidrawDevice(hidraw.get())) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace brindex
