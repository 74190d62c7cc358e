#pragma once
// The device link over the real HID path (hidraw and libudev under
// umockdev), with simulated controllers coming and going and a view that
// records what the link shows. The application object comes from the
// shared Qt test main.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "device/device_link.h"
#include "device/hid_backend.h"
#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "protocol/settings_conversion.h"
#include "simulated_controller.h"
#include "support/controller_reports.h"
#include "support/counted_backend.h"
#include "support/event_loop.h"
#include "support/recording_view.h"

namespace brindex::testing {

class RealPathLinkTest : public ::testing::Test {
 protected:
  // The layer over `backend` and the link on it, its events in place, as
  // the program starts; the first scan runs once the event loop runs.
  // Listings and the scans that notices cause are counted on the way.
  void Link(std::unique_ptr<HidBackend> backend = MakePlatformHidBackend()) {
    controller_ = std::make_unique<HidDeviceController>(std::make_unique<CountedBackend>(std::move(backend), listings_));
    link_ = std::make_unique<DeviceLink>(*controller_, view_);
    link_->ConnectEvents();
    controller_->OnRescanned = [this, link_handler = controller_->OnRescanned] {
      ++rescans_;
      if (link_handler) link_handler();
    };
  }

  // The scan that a device-change notice causes and the follow-up scan
  // after it count two: once `count` have run, every scan that the notices
  // so far asked for has run.
  void WaitForRescans(int count) { ASSERT_TRUE(RunEventsUntil([&] { return rescans_ >= count; })); }

  void SendReadRequest() {
    ReportBytes request{};
    BuildReadRequest(request);
    link_->SendData(request);
  }

  std::string BoundPath() const { return link_->ActiveDevice() ? link_->ActiveDevice()->Path() : std::string(); }

  std::shared_ptr<std::atomic<int>> listings_ = std::make_shared<std::atomic<int>>(0);
  int rescans_ = 0;
  SimulatedHidBus bus_;  // first: the monitor must see the testbed
  RecordingView view_;
  std::unique_ptr<HidDeviceController> controller_;  // gone before the bus, with every handle
  std::unique_ptr<DeviceLink> link_;
};

}  // namespace brindex::testing
