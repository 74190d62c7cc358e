// Listing on the real path while neighbouring HID devices vanish from sysfs
// and come back: every listing finds the controller as it is, and none
// fails on a device that went while it was being read.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "simulated_controller.h"
#include "vanishing_sysfs.h"

namespace brindex {
namespace {

TEST(ListingRaceTest, NeighboursVanishingWhileTheyAreListedNeverBreakAListing) {
  testing::SimulatedHidBus bus;
  const testing::SimulatedHidDevice& controller = bus.PlugController("Tamvero 3.1");
  std::vector<const testing::SimulatedHidDevice*> neighbours;
  for (int i = 0; i < 3; ++i) neighbours.push_back(&bus.PlugOtherDevice());
  const std::unique_ptr<HidBackend> backend = MakePlatformHidBackend();

  testing::VanishingSysfs vanishing(bus, neighbours);
  constexpr int kListings = 2000;
  for (int listing = 0; listing < kListings; ++listing) {
    const std::vector<HidDeviceEntry> entries = backend->ListDevices().devices;
    ASSERT_LE(entries.size(), 4u);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const HidDeviceEntry& entry) { return entry.path == controller.devnode(); });
    ASSERT_NE(found, entries.end()) << "listing " << listing;
    EXPECT_EQ(found->product, u"Tamvero 3.1");
    EXPECT_EQ(found->identity, controller.hid_sysname());
    for (const HidDeviceEntry& entry : entries) {
      if (entry.path != controller.devnode()) {
        EXPECT_EQ(entry.product, u"USB Optical Mouse");
      }
    }
  }
  EXPECT_GT(vanishing.Vanished(), 0);
}

}  // namespace
}  // namespace brindex
