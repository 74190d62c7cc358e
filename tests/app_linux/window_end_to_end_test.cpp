// The real window over the real HID access layer, hidraw and libudev, with
// simulated controllers: what a user sees and what reaches the controller.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "slider.h"
#include "status_lamp.h"
#include "simulated_controller.h"
#include "vanishing_sysfs.h"
#include "support/controller_reports.h"
#include "support/event_loop.h"
#include "support/window_settings.h"

namespace brindex {
namespace {

using testing::AnswerWith;
using testing::kLongStripSettings;
using testing::kLongStripValues;
using testing::ReadRequest;
using testing::RunEventsUntil;
using testing::ShownDifferences;
using testing::WithStandbyCount;
using testing::WriteCommandWith;

class WindowEndToEndTest : public ::testing::Test {
 protected:
  void Start() { window_ = std::make_unique<TMainWindow>(MakePlatformHidBackend()); }

  bool Lamp() const { return window_->Device_status_LED->Status(); }

  // Read: the controller answers with the long-strip settings, which the
  // window shows. Write: they go back unchanged but for the standby count,
  // edited to 70.
  void ReadAndWriteBack(testing::SimulatedHidDevice& controller) {
    window_->Read_btn->click();
    EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), ReadRequest());
    controller.InjectInputReport(AnswerWith(kLongStripSettings));
    ASSERT_TRUE(RunEventsUntil([&] { return window_->LEDs_all->Value() == 1201; }));
    EXPECT_EQ(ShownDifferences(*window_, kLongStripValues), "");
    window_->Idle_LEDs->SetValue(70);
    window_->Write_btn->click();
    EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), WriteCommandWith(WithStandbyCount(kLongStripSettings, 70)));
  }

  testing::SimulatedHidBus bus_;          // before the window: its monitor must see the testbed
  std::unique_ptr<TMainWindow> window_;   // gone before the bus, with every handle
};

TEST_F(WindowEndToEndTest, ReadsEditsAndWritesAControllerPluggedBeforeStart) {
  testing::SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  Start();
  window_->show();
  ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }));
  EXPECT_EQ(window_->Device_status_LED->CurrentColour(), QColor(0, 255, 0));
  EXPECT_TRUE(window_->PhotoLevel->isEnabled());
  EXPECT_TRUE(window_->PhotoLabel->isEnabled());

  ASSERT_NO_FATAL_FAILURE(ReadAndWriteBack(controller));

  bus_.Unplug(controller);
  ASSERT_TRUE(RunEventsUntil([&] { return !Lamp(); }));
  EXPECT_EQ(window_->ActiveDevice(), nullptr);
  EXPECT_FALSE(window_->PhotoLevel->isEnabled());
  EXPECT_FALSE(window_->PhotoLabel->isEnabled());
}

// A boot keyboard: modifier byte, reserved byte and six key codes.
testing::SimulatedDeviceTraits Keyboard() {
  testing::SimulatedDeviceTraits traits;
  traits.product = "USB Keyboard";
  traits.vendor_id = 0x413C;
  traits.product_id = 0x2107;
  traits.report_descriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15,
                              0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08,
                              0x81, 0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19,
                              0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
  return traits;
}

// The controller goes and a keyboard gets its node while the window has not
// yet handled the change (as when the program is held up): Read reaches
// nothing, and the window unbinds once it sees the change.
TEST_F(WindowEndToEndTest, ReadAfterTheControllersNodeWentToAKeyboardReachesNothing) {
  testing::SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  Start();
  window_->show();
  ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }));
  const std::string node = controller.devnode();

  bus_.Unplug(controller);
  testing::SimulatedHidDevice& keyboard = bus_.Plug(Keyboard());
  ASSERT_EQ(keyboard.devnode(), node);
  window_->Read_btn->click();  // the write returns once its bytes are in the node
  EXPECT_FALSE(keyboard.HasUnreadWrites());

  ASSERT_TRUE(RunEventsUntil([&] { return !Lamp(); }));
  window_->Read_btn->click();
  window_->Write_btn->click();
  EXPECT_FALSE(keyboard.HasUnreadWrites());
  EXPECT_EQ(window_->ActiveDevice(), nullptr);
}

// Neighbours come and go while the window scans, as behind a bad connector
// or hub: a keyboard is plugged and unplugged again and again, and the
// sysfs entries of two mice vanish and come back meanwhile, so that scans
// meet devices that go while they are being read. The controller stays
// bound, and reads and writes as before.
TEST_F(WindowEndToEndTest, NeighboursComingAndGoingDuringScansLeaveTheControllerBoundAndWorking) {
  testing::SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  const std::vector<const testing::SimulatedHidDevice*> mice{&bus_.PlugOtherDevice(), &bus_.PlugOtherDevice()};
  Start();
  window_->show();
  ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }));
  const HidDevice* bound = window_->ActiveDevice();
  int rescans = 0;
  window_->HidController->OnRescanned = [&rescans, handler = window_->HidController->OnRescanned] {
    ++rescans;
    handler();
  };
  {
    const testing::VanishingSysfs vanishing(bus_, mice);
    constexpr int kReplugs = 150;
    for (int cycle = 0; cycle < kReplugs; ++cycle) {
      testing::SimulatedHidDevice& keyboard = bus_.Plug(Keyboard());
      const int plugged = rescans;
      ASSERT_TRUE(RunEventsUntil([&] { return rescans > plugged; }));
      bus_.Unplug(keyboard);
      const int unplugged = rescans;
      ASSERT_TRUE(RunEventsUntil([&] { return rescans > unplugged; }));
      ASSERT_EQ(window_->ActiveDevice(), bound) << "cycle " << cycle;
    }
    EXPECT_GT(vanishing.Vanished(), 0);
  }
  EXPECT_TRUE(Lamp());

  ASSERT_NO_FATAL_FAILURE(ReadAndWriteBack(controller));
}

TEST_F(WindowEndToEndTest, AControllerThatCannotBeOpenedLeavesTheLampRedAndSaysWhy) {
  Start();
  window_->show();
  testing::SimulatedHidDevice& controller = bus_.PlugUnopenableController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return !window_->Device_status_LED->toolTip().isEmpty(); }));
  EXPECT_FALSE(Lamp());
  EXPECT_TRUE(window_->Device_status_LED->toolTip().contains(QStringLiteral("No such file or directory")));
  // A node that is missing is no matter of access: the udev rule would not help.
  EXPECT_FALSE(window_->Device_status_LED->toolTip().contains(QStringLiteral("udev")));

  // Access granted later: the next device change binds it and the reason goes.
  bus_.MakeOpenable(controller);
  bus_.PlugOtherDevice();
  ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }));
  EXPECT_TRUE(window_->Device_status_LED->toolTip().isEmpty());
}

}  // namespace
}  // namespace brindex
