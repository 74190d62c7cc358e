// The device link over the real HID access layer, hidapi and libudev, with
// simulated controllers coming and going.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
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

using testing::RunEventsFor;
using testing::RunEventsUntil;

using testing::RecordingView;

// An answer as the controller sends it, without a report ID: 300 LEDs and
// main colour bytes 34 12 56 (green, red, blue).
std::vector<std::uint8_t> Answer() {
  std::vector<std::uint8_t> payload(64, 0);
  payload[0] = kReadCommand;
  payload[1] = 0x2C;
  payload[2] = 0x01;
  payload[5] = 0x34;
  payload[6] = 0x12;
  payload[7] = 0x56;
  return payload;
}

std::vector<std::uint8_t> ReadRequest() {
  ReportBytes request{};
  BuildReadRequest(request);
  return {request.begin(), request.end()};
}

class DeviceLinkEndToEndTest : public ::testing::Test {
 protected:
  void Start() {
    controller_ = std::make_unique<HidDeviceController>(MakePlatformHidBackend());
    link_ = std::make_unique<DeviceLink>(*controller_, view_);
    link_->ConnectEvents();
  }


  void SendReadRequest() {
    ReportBytes request{};
    BuildReadRequest(request);
    link_->SendData(request);
  }

  std::string BoundPath() const { return link_->ActiveDevice() ? link_->ActiveDevice()->Path() : std::string(); }

  int argc_ = 1;
  char name_[16] = "e2e_tests";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication app_{argc_, argv_};
  testing::SimulatedHidBus bus_;  // first: the monitor must see the testbed
  RecordingView view_;
  std::unique_ptr<HidDeviceController> controller_;  // gone before the bus, with every handle
  std::unique_ptr<DeviceLink> link_;
};

TEST_F(DeviceLinkEndToEndTest, AControllerPluggedAfterStartIsBoundAndTalks) {
  Start();
  RunEventsFor(200);
  EXPECT_FALSE(view_.lamp);

  testing::SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_TRUE(view_.photo_controls);
  EXPECT_EQ(BoundPath(), controller.devnode());

  SendReadRequest();
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), ReadRequest());
  EXPECT_FALSE(controller.HasUnreadWrites());

  controller.InjectInputReport(Answer());
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.shown.empty(); }));
  ASSERT_EQ(view_.shown.size(), 1u);
  EXPECT_EQ(view_.shown[0].LEDs_all, 300);
  EXPECT_EQ(view_.shown[0].MainColorValue, 0x563412u);
}

TEST_F(DeviceLinkEndToEndTest, UnplugUnbindsAndEndsTheReading) {
  testing::SimulatedHidDevice& plugged = bus_.PlugController("Tamvero 3.1");
  Start();
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  HidDevice* first = link_->ActiveDevice();

  bus_.Unplug(plugged);
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.lamp; }));
  EXPECT_EQ(link_->ActiveDevice(), nullptr);
  EXPECT_FALSE(view_.photo_controls);
  EXPECT_FALSE(first->IsPluggedIn());
  // A reading thread still running on the dead handle would keep reporting
  // read errors, one per pause.
  RunEventsFor(300);
  const int errors = view_.error_captions;
  RunEventsFor(500);
  EXPECT_EQ(view_.error_captions, errors);

  // Plugged in again on the same node: a new object is bound and reads.
  testing::SimulatedHidDevice& again = bus_.PlugController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_NE(link_->ActiveDevice(), first);
  EXPECT_EQ(BoundPath(), again.devnode());
  again.InjectInputReport(Answer());
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.shown.empty(); }));
  EXPECT_EQ(view_.shown.size(), 1u);
}

TEST_F(DeviceLinkEndToEndTest, ASecondControllerIsBoundOnlyAtTheNextArrival) {
  testing::SimulatedHidDevice& first = bus_.PlugController("Tamvero 3.1");
  testing::SimulatedHidDevice& second = bus_.PlugController("Tamvero 3");
  const std::string second_path = second.devnode();
  Start();
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_EQ(BoundPath(), first.devnode());

  bus_.Unplug(first);
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.lamp; }));
  RunEventsFor(300);
  EXPECT_FALSE(view_.lamp);
  EXPECT_EQ(link_->ActiveDevice(), nullptr);

  bus_.PlugOtherDevice();
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_EQ(BoundPath(), second_path);
  EXPECT_FALSE(view_.photo_controls) << "\"Tamvero 3\" has no photo sensor";
  SendReadRequest();
  EXPECT_EQ(second.TakeWrittenBytes(65, 5000), ReadRequest());
}

TEST_F(DeviceLinkEndToEndTest, AnUnopenableControllerIsNotBound) {
  bus_.PlugUnopenableController("Tamvero 3.1");
  Start();
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.access_problem.empty(); }));
  EXPECT_EQ(view_.access_problem, std::strerror(ENOENT));
  RunEventsFor(300);
  EXPECT_FALSE(view_.lamp);
  EXPECT_EQ(link_->ActiveDevice(), nullptr);
  SendReadRequest();  // nothing bound: nothing to send, nothing to crash
}

TEST_F(DeviceLinkEndToEndTest, ANodeThatBecomesReadyAfterItsArrivalIsBoundWithoutAReplug) {
  Start();
  controller_->SetFollowUpScanDelay(300);
  RunEventsFor(200);
  testing::SimulatedHidDevice& controller = bus_.PlugUnopenableController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.access_problem.empty(); }));
  EXPECT_FALSE(view_.lamp);

  bus_.MakeOpenable(controller);  // no uevent: only the follow-up scan can see it
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_TRUE(view_.access_problem.empty());
  SendReadRequest();
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), ReadRequest());
}

}  // namespace
}  // namespace brindex
