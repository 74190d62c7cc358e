// The device side of the real-kernel stage, run in the guest: a controller
// and a neighbouring HID device as USB gadgets on dummy_hcd's two device
// controllers, served on threads of their own. It answers one command per
// line on standard input with one line on standard output, and traces every
// report that reaches a device on standard error.
//
//   plug DEVICE                       -> ok
//   unplug DEVICE                     -> ok
//   plugged DEVICE                    -> yes | no   (a device may leave by itself)
//   behave DEVICE BEHAVIOUR           -> ok   (answers, silent, holds-answer,
//                                               leaves-on-write, stalled)
//   cue DEVICE                        -> ok   (sends the answer held, and unplugs)
//   take DEVICE COUNT MS              -> reports HEX...  (all since the last take,
//                                               once COUNT are there or MS passed;
//                                               "-" for an empty report)
//   settings                          -> settings HEX  (what the controller holds)
//   hold HEX                          -> ok   (the controller holds these settings)
//   flap DEVICE COUNT                 -> configured K  (plugs and unplugs it COUNT times)
//   quit (or end of input)
// DEVICE is "controller" (product "Tamvero 3.1 Stairs", 64-byte reports
// without report IDs on the vendor page) or "neighbour" (a boot keyboard).
// A command that cannot be carried out answers "error: ...".

#include <signal.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "gadget_device.h"

namespace {

using brindex::testing::BehaviourNamed;
using brindex::testing::Bytes;
using brindex::testing::GadgetDescription;
using brindex::testing::GadgetDevice;

constexpr int kCueLimitMs = 10000;

GadgetDescription ControllerDescription() {
  return {"brindex_controller", 0x1234, 0x5678, "Tamvero", "Tamvero 3.1 Stairs", "KC0001", 0, 0,
          brindex::testing::ControllerReportDescriptor(false), 64};
}

// A boot keyboard: the kernel sets its LEDs (a 1-byte output report) each
// time it is enumerated. Its reports are as long as the controller's, so
// that a report meant for the controller would reach it whole.
GadgetDescription NeighbourDescription() {
  return {"brindex_neighbour", 0x046D, 0xC31C, "Logitech", "USB Keyboard", "KN0001", 1, 1,
          {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
           0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
           0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
           0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0},
          64};
}

std::string Hex(const Bytes& bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  char digits[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    out += digits;
  }
  return out;
}

Bytes FromHex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
  Bytes bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

struct Devices {
  GadgetDevice controller{ControllerDescription(), "dummy_udc.0", true};
  GadgetDevice neighbour{NeighbourDescription(), "dummy_udc.1", false};

  GadgetDevice& Named(const std::string& name) {
    if (name == "controller") return controller;
    if (name == "neighbour") return neighbour;
    throw std::invalid_argument("no device " + name);
  }
};

std::string Answer(Devices& devices, const std::string& line) {
  std::istringstream words(line);
  std::string command, name;
  words >> command;
  if (command == "settings") return "settings " + Hex(devices.controller.Settings());
  if (command == "hold") {
    std::string hex;
    words >> hex;
    devices.controller.SetSettings(FromHex(hex));
    return "ok";
  }
  words >> name;
  GadgetDevice& device = devices.Named(name);
  if (command == "plug") {
    device.Plug();
    return "ok";
  }
  if (command == "unplug") {
    device.Unplug();
    return "ok";
  }
  if (command == "plugged") return device.Plugged() ? "yes" : "no";
  if (command == "behave") {
    std::string behaviour;
    words >> behaviour;
    const auto named = BehaviourNamed(behaviour);
    if (!named) return "error: no behaviour " + behaviour;
    device.SetBehaviour(*named);
    return "ok";
  }
  if (command == "take") {
    std::size_t count = 0;
    int limit_ms = 0;
    if (!(words >> count >> limit_ms)) return "error: take DEVICE COUNT MS";
    std::string answer = "reports";
    for (const Bytes& report : device.Take(count, limit_ms)) answer += " " + Hex(report);
    return answer;
  }
  if (command == "cue") return device.Cue(kCueLimitMs) ? "ok" : "error: no answer held, or it did not go";
  if (command == "flap") {
    int count = 0;
    if (!(words >> count)) return "error: flap DEVICE COUNT";
    return "configured " + std::to_string(device.Flap(count));
  }
  return "error: unknown command " + command;
}

}  // namespace

int main() {
  // A driver that stops reading must not end the host halfway through a command.
  signal(SIGPIPE, SIG_IGN);
  try {
    Devices devices;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
      std::string answer;
      try {
        answer = Answer(devices, line);
      } catch (const std::exception& error) {
        answer = std::string("error: ") + error.what();
      }
      std::cout << answer << std::endl;
    }
  } catch (const std::exception& error) {
    std::cout << "error: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}
