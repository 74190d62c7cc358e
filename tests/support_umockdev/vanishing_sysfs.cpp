/*
 * Renames each device's sysfs directory away and straight back, one device after another, on a
 * thread that runs from constructor to destructor.
 */
#include "vanishing_sysfs.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "simulated_controller.h"

namespace brindex::testing {

VanishingSysfs::VanishingSysfs(const SimulatedHidBus& bus, const std::vector<const SimulatedHidDevice*>& devices) {
  // Inside the testbed's own tree, so each rename is a single step within one filesystem.
  const std::string aside = bus.root_dir() + "/vanished";
  mkdir(aside.c_str(), 0755);
  for (const SimulatedHidDevice* device : devices) {
    places_.emplace_back(bus.root_dir() + device->hid_syspath(), aside + "/" + device->hid_sysname());
  }
  // Started last: Run reads places_ without a lock.
  thread_ = std::thread([this] { Run(); });
}

VanishingSysfs::~VanishingSysfs() {
  stop_ = true;
  thread_.join();
}

void VanishingSysfs::Run() {
  // Checked only between passes, so every directory is back once join returns.
  while (!stop_) {
    for (const auto& [in_place, aside] : places_) {
      if (std::rename(in_place.c_str(), aside.c_str()) != 0) throw std::runtime_error("cannot move " + in_place);
      ++vanished_;
      if (std::rename(aside.c_str(), in_place.c_str()) != 0) throw std::runtime_error("cannot move back " + in_place);
    }
  }
}

}  // namespace brindex::testing
