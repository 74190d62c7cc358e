// Runs a program under test beside simulated controllers, for a test that
// drives the program from outside (through the accessibility bus) and must
// plug, unplug and watch the controller's node meanwhile.
//
// Usage, under umockdev-wrapper: controller_host PROGRAM
// The host creates the simulated bus first, starts PROGRAM as its child (it
// inherits the preload and the testbed), prints "pid N" and then answers one
// command per line on standard input with one line on standard output:
//   plug [PRODUCT]     a controller, "Tamvero 3.1" unless named otherwise -> ok
//   plug-unopenable    one that is listed but cannot be opened -> ok
//   bounce MS          a controller plugged and unplugged MS ms later, as a
//                      connector that bounces as it goes in -> ok
//   unplug             the device plugged last                -> ok
//   written COUNT MS   bytes the program wrote, waiting up to MS -> hex, or "-" for none
//   inject HEX         an input report for the program        -> ok
//   quit (or end of input) ends the program, then the host.
// A command that cannot be carried out answers "error: ...".

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "simulated_controller.h"

namespace {

using brindex::testing::SimulatedHidBus;
using brindex::testing::SimulatedHidDevice;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return "-";
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
      .toHex()
      .toStdString();
}

std::vector<std::uint8_t> FromHex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The child dies with the host, so that a failing test leaves nothing behind.
pid_t StartProgram(const char* program) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

void StopProgram(pid_t child) {
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
}

std::string Answer(SimulatedHidBus& bus, std::vector<SimulatedHidDevice*>& plugged, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "plug") {
    std::string product;
    std::getline(words >> std::ws, product);
    plugged.push_back(&bus.PlugController(product.empty() ? "Tamvero 3.1" : product));
    return "ok";
  }
  if (command == "plug-unopenable") {
    plugged.push_back(&bus.PlugUnopenableController("Tamvero 3.1"));
    return "ok";
  }
  if (command == "bounce") {
    int gap_ms = -1;
    if (!(words >> gap_ms) || gap_ms < 0) return "error: bounce MS";
    SimulatedHidDevice& device = bus.PlugController();
    std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    bus.Unplug(device);
    return "ok";
  }
  if (plugged.empty()) return "error: nothing plugged";
  SimulatedHidDevice& device = *plugged.back();
  if (command == "unplug") {
    plugged.pop_back();
    bus.Unplug(device);
    return "ok";
  }
  if (command == "written") {
    std::size_t count = 0;
    int limit_ms = 0;
    if (!(words >> count >> limit_ms)) return "error: written COUNT MS";
    return Hex(device.TakeWrittenBytes(count, limit_ms));
  }
  if (command == "inject") {
    std::string hex;
    words >> hex;
    device.InjectInputReport(FromHex(hex));
    return "ok";
  }
  return "error: unknown command " + command;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: controller_host PROGRAM\n";
    return 2;
  }
  // A test that stops reading must not kill the host halfway through a command.
  signal(SIGPIPE, SIG_IGN);
  SimulatedHidBus bus;  // before the program: its udev monitor must see the testbed
  const pid_t child = StartProgram(argv[1]);
  std::cout << "pid " << child << std::endl;
  std::vector<SimulatedHidDevice*> plugged;
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") {
    std::string answer;
    try {
      answer = Answer(bus, plugged, line);
    } catch (const std::exception& error) {
      answer = std::string("error: ") + error.what();
    }
    std::cout << answer << std::endl;
  }
  // The program's handles close before the bus goes.
  StopProgram(child);
  return 0;
}
