// Controllers plugged and unplugged 200 times on the real path (hidapi,
// hidraw, libudev under umockdev) with I/O in flight: input reports still
// arriving and a read request not yet taken by the device as the cable
// goes, and a write on the way out. The link binds each plug and lets it go
// at each unplug.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "protocol/settings_conversion.h"
#include "recording_view.h"
#include "simulated_controller.h"
#include "support/event_loop.h"

namespace brindex {
namespace {

using testing::RunEventsUntil;

// 300 LEDs, as the controller sends it; `numbered` puts report ID 1 first.
std::vector<std::uint8_t> Answer(bool numbered) {
  std::vector<std::uint8_t> report(64, 0);
  report[1] = 0x2C;
  report[2] = 0x01;
  if (numbered) report.insert(report.begin(), 1);
  return report;
}

class PlugUnplugSoakTest : public ::testing::Test {
 protected:

  void SendReadRequest() {
    ReportBytes request{};
    BuildReadRequest(request);
    link_->SendData(request);
  }

  int argc_ = 1;
  char name_[16] = "soak_tests";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication app_{argc_, argv_};
  testing::SimulatedHidBus bus_;  // first: the monitor must see the testbed
  testing::RecordingView view_;
  std::unique_ptr<HidDeviceController> controller_;  // gone before the bus, with every handle
  std::unique_ptr<DeviceLink> link_;
};

TEST_F(PlugUnplugSoakTest, EveryPlugIsBoundAndEveryUnplugLetsGo) {
  controller_ = std::make_unique<HidDeviceController>(MakePlatformHidBackend());
  link_ = std::make_unique<DeviceLink>(*controller_, view_);
  link_->ConnectEvents();
  testing::SimulatedHidDevice& mouse = bus_.PlugOtherDevice();
  ASSERT_TRUE(RunEventsUntil([&] { return controller_->DeviceCount() == 1; }));

  constexpr int kCycles = 200;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const bool photo = cycle % 2 == 0;
    const bool numbered = cycle % 3 == 0;
    testing::SimulatedHidDevice& plugged = bus_.PlugController(photo ? "Tamvero 3.1" : "Tamvero 3", numbered);
    const std::string path = plugged.devnode();
    ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
    ASSERT_NE(link_->ActiveDevice(), nullptr);
    EXPECT_EQ(link_->ActiveDevice()->Path(), path);
    EXPECT_EQ(view_.photo_controls, photo);

    // One answer read and shown, so the reading runs; then more reports
    // on their way and a request the device never takes as it goes.
    const std::size_t shown = view_.shown.size();
    plugged.InjectInputReport(Answer(numbered));
    ASSERT_TRUE(RunEventsUntil([&] { return view_.shown.size() > shown; }));
    SendReadRequest();
    for (int i = 0; i < 3; ++i) plugged.InjectInputReport(Answer(numbered));
    HidDevice* bound = link_->ActiveDevice();
    bus_.Unplug(plugged);
    // The notice has not been handled yet: this write meets the dead node.
    SendReadRequest();
    ASSERT_TRUE(RunEventsUntil([&] { return !view_.lamp; }));
    EXPECT_EQ(link_->ActiveDevice(), nullptr);
    EXPECT_FALSE(view_.photo_controls);
    EXPECT_FALSE(bound->IsPluggedIn());
  }
  // Every unplugged object stays, lent, until shut-down; the mouse is the
  // one device still plugged in.
  int present = 0;
  for (int i = 0; i < controller_->DeviceCount(); ++i) present += controller_->DeviceAt(i).IsPluggedIn() ? 1 : 0;
  EXPECT_EQ(present, 1);
  bus_.Unplug(mouse);
  ASSERT_TRUE(RunEventsUntil([&] { return controller_->DeviceCount() == kCycles; }));
  controller_.reset();
}

}  // namespace
}  // namespace brindex
