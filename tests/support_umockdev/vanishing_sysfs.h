#pragma once
// Devices whose sysfs entries go away and come back, again and again, on a
// thread of their own and without uevents: as between the kernel taking a
// removed device's entries away and anyone hearing of it. A listing that
// runs meanwhile finds such a device and then loses it while it reads the
// device's attributes.

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brindex::testing {

class SimulatedHidBus;
class SimulatedHidDevice;

class VanishingSysfs {
 public:
  // Starts at once; the devices stay plugged on the bus.
  VanishingSysfs(const SimulatedHidBus& bus, const std::vector<const SimulatedHidDevice*>& devices);
  // Stops and puts every entry back: the devices can be unplugged after.
  ~VanishingSysfs();
  VanishingSysfs(const VanishingSysfs&) = delete;
  VanishingSysfs& operator=(const VanishingSysfs&) = delete;

  // How many times an entry has gone away so far.
  int Vanished() const { return vanished_.load(); }

 private:
  void Run();

  // {in place, put aside}: the hid device's directory, which holds its
  // hidraw device, moves whole so that both go at one instant.
  std::vector<std::pair<std::string, std::string>> places_;
  std::atomic<bool> stop_{false};
  std::atomic<int> vanished_{0};
  std::thread thread_;
};

}  // namespace brindex::testing
