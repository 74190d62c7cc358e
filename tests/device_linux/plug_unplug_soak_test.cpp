// Controllers plugged and unplugged 200 times on the real path (hidraw
// and libudev under umockdev) with I/O in flight: input reports still
// arriving and a read request not yet taken by the device as the cable
// goes, and a write on the way out. The link binds each plug and lets it go
// at each unplug.

#include <string>

#include "real_path_link_test.h"

namespace brindex::testing {
namespace {

using PlugUnplugSoakTest = RealPathLinkTest;

TEST_F(PlugUnplugSoakTest, EveryPlugIsBoundAndEveryUnplugLetsGo) {
  Link();
  SimulatedHidDevice& mouse = bus_.PlugOtherDevice();
  ASSERT_TRUE(RunEventsUntil([&] { return controller_->DeviceCount() == 1; }));

  constexpr int kCycles = 200;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const bool photo = cycle % 2 == 0;
    const bool numbered = cycle % 3 == 0;
    SimulatedHidDevice& plugged = bus_.PlugController(photo ? "Tamvero 3.1" : "Tamvero 3", numbered);
    const std::string path = plugged.devnode();
    ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
    ASSERT_NE(link_->ActiveDevice(), nullptr);
    EXPECT_EQ(link_->ActiveDevice()->Path(), path);
    EXPECT_EQ(view_.photo_controls, photo);

    // One answer read and shown, so the reading runs; then more reports
    // on their way and a request the device never takes as it goes.
    const std::size_t shown = view_.shown.size();
    plugged.InjectInputReport(AnswerWith(kExampleSettings, numbered));
    ASSERT_TRUE(RunEventsUntil([&] { return view_.shown.size() > shown; }));
    SendReadRequest();
    for (int i = 0; i < 3; ++i) plugged.InjectInputReport(AnswerWith(kExampleSettings, numbered));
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
}  // namespace brindex::testing
