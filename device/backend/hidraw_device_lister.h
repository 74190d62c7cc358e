#pragma once
// Lists the hidraw devices through libudev as hidapi's hidraw backend does
// (same devices, same order, same product strings), but with every
// attribute checked: a device that is removed while it is being listed is
// left out. hidapi 0.13 reads the HID device's uevent without a check and
// crashes when that device has just gone.

#include <optional>
#include <vector>

#include "device/hid_backend.h"

struct udev;
struct udev_device;

namespace brindex {

// Every hidraw device present with its node and product string, in
// libudev's enumeration order; the identity is left empty.
std::vector<HidDeviceEntry> ListHidrawDevices();

// The entry of one hidraw device, or nothing when hidapi would not list it
// (no HID parent, a bus other than USB, Bluetooth, I2C or SPI, an
// incomplete uevent) or when its attributes can no longer be read.
std::optional<HidDeviceEntry> DescribeHidrawDevice(udev_device* hidraw);

}  // namespace brindex
