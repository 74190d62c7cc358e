#pragma once
// Lists the hidraw devices through libudev, with every attribute checked: a
// device that is removed while it is being listed is left out, and a listing
// that the system cannot make is told apart from an empty one.

#include <optional>

#include "device/hid_backend.h"

struct udev_device;

namespace brindex {

// Every hidraw device present with its node, product string and identity
// (the name of its HID device), in libudev's enumeration order.
HidDeviceListing ListHidrawDevices();

// What one hidraw device gave: its entry, nothing when it is no device the
// program lists (no node, no HID parent, a bus other than USB, Bluetooth,
// I2C or SPI) or went while it was read, or the system's error when it could
// not be read at all (out of file descriptors or memory).
struct HidrawDescription {
  std::optional<HidDeviceEntry> entry;
  int failure = 0;
};
HidrawDescription DescribeHidrawDevice(udev_device* hidraw);

}  // namespace brindex
