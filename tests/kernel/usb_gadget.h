#pragma once
// A USB HID device of our own: a configfs gadget with one HID function on
// one of dummy_hcd's device controllers. dummy_hcd joins that controller to
// a USB host controller in the same kernel, so usbcore, usbhid and hidraw
// meet it as a real USB device; the gadget's side of it is /dev/hidgN,
// where output reports arrive and input reports are written.

#include <cstdint>
#include <string>
#include <vector>

namespace brindex::testing {

struct GadgetDescription {
  std::string name;  // the gadget's configfs directory
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string manufacturer;
  std::string product;
  std::string serial;
  std::uint8_t subclass = 0;  // 1: boot interface
  std::uint8_t protocol = 0;  // with subclass 1, 1 is a keyboard
  std::vector<std::uint8_t> report_descriptor;
  // The longest report either way: the endpoints' packet size, and what one
  // read of /dev/hidgN can take.
  unsigned report_length = 64;
};

class UsbGadget {
 public:
  // Makes the gadget's configfs tree (configfs mounted at
  // /sys/kernel/config); `udc` names the device controller it plugs into.
  UsbGadget(GadgetDescription description, std::string udc);
  // Unplugs it and removes its tree.
  ~UsbGadget();
  UsbGadget(const UsbGadget&) = delete;
  UsbGadget& operator=(const UsbGadget&) = delete;

  // Binds the gadget to its controller: to the host side, a device plugged
  // in. Its /dev/hidgN exists when this returns.
  void Plug();
  // Unbinds it: the host side sees the device go.
  void Unplug();
  bool Plugged() const { return plugged_; }

  // The gadget's side of the HID function, "/dev/hidgN"; valid while plugged.
  std::string Node() const;
  // The device controller's state as the host left it ("configured" once the
  // host has enumerated the device and chosen its configuration).
  std::string State() const;

 private:
  std::string dir_;
  std::string udc_;
  bool plugged_ = false;
};

}  // namespace brindex::testing
