#pragma once
// A controller over a scripted bus, with its list events written to a log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "support/event_loop.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {

class ControllerTest : public ::testing::Test {
 protected:
  // Creates the controller and runs its first scan.
  void Start() {
    controller = std::make_unique<HidDeviceController>(bus->MakeBackend());
    controller->SetFollowUpScanDelay(kQuickFollowUpMs);
    controller->OnArrival = [this](HidDevice& device) { log.push_back("+" + device.Path()); };
    controller->OnRemoval = [this](HidDevice& device) { log.push_back("-" + device.Path()); };
    ASSERT_TRUE(RunEventsUntil([this] { return bus->ListCount() == 1; }));
  }

  // Sends a notice and lets the follow-up scan that it schedules run too.
  void NoticeAndSettle() {
    const int listed = bus->ListCount();
    bus->NotifyChange();
    ASSERT_TRUE(RunEventsUntil([&] { return bus->ListCount() >= listed + 2; }));
  }

  std::vector<std::string> ListedPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < controller->DeviceCount(); ++i) paths.push_back(controller->DeviceAt(i).Path());
    return paths;
  }

  // The checked-out object, or null (with a failure recorded).
  HidDevice* CheckOut(int index) {
    HidDevice* place = nullptr;
    EXPECT_TRUE(controller->CheckOutByIndex(place, index)) << controller->OpenError().text;
    return place;
  }

  static constexpr int kQuickFollowUpMs = 20;
  std::shared_ptr<FakeHidBus> bus = std::make_shared<FakeHidBus>();
  std::unique_ptr<HidDeviceController> controller;
  std::vector<std::string> log;
};

}  // namespace brindex::testing
