// The real window over the real HID access layer, hidapi and libudev, with
// simulated controllers: what a user sees and what reaches the controller.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "colour_swatch.h"
#include "decimal_spin_field.h"
#include "device/hid_backend.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "protocol/colour_value.h"
#include "qt_colour.h"
#include "slider.h"
#include "status_lamp.h"
#include "simulated_controller.h"
#include "support/event_loop.h"

namespace brindex {
namespace {

using testing::RunEventsUntil;

using Bytes = std::vector<std::uint8_t>;

Bytes Padded(std::initializer_list<std::uint8_t> leading, std::size_t size) {
  Bytes bytes(leading);
  bytes.resize(size, 0);
  return bytes;
}

class WindowEndToEndTest : public ::testing::Test {
 protected:
  void Start() { window_ = std::make_unique<TMainWindow>(MakePlatformHidBackend()); }

  bool Lamp() const { return window_->Device_status_LED->Status(); }

  int argc_ = 1;
  char name_[24] = "window_end_to_end_test";
  char* argv_[2] = {name_, nullptr};
  QApplication app_{argc_, argv_};
  testing::SimulatedHidBus bus_;          // before the window: its monitor must see the testbed
  std::unique_ptr<TMainWindow> window_;   // gone before the bus, with every handle
};

TEST_F(WindowEndToEndTest, ReadsEditsAndWritesAControllerPluggedBeforeStart) {
  testing::SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  Start();
  window_->show();
  ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }));
  EXPECT_EQ(window_->Device_status_LED->CurrentColor(), QColor(0, 255, 0));
  EXPECT_TRUE(window_->PhotoLevel->isEnabled());
  EXPECT_TRUE(window_->PhotoLabel->isEnabled());

  window_->Read_btn->click();
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), Padded({0x00, 0x72}, 65));

  // 1201 LEDs, 3 in standby, main (0x12, 0x34, 0x56), standby black, 473
  // ticks (20 s on a long strip), 375 ticks delay, sensor byte 53 (2.12 s),
  // photo 10 s, sensitivity 999.
  controller.InjectInputReport(Padded({0x72, 0xB1, 0x04, 0x03, 0x00, 0x34, 0x12, 0x56, 0, 0, 0, 0xD9, 0x01, 0x77,
                                       0x01, 53, 0x0A, 0x00, 0xE7, 0x03},
                                      64));
  ASSERT_TRUE(RunEventsUntil([&] { return window_->LEDs_all->Value() == 1201; }));
  EXPECT_EQ(window_->ON_time->Value(), 20);
  EXPECT_EQ(window_->Delay_time->Value(), 15);
  EXPECT_EQ(window_->Sensor_time->Hundredths(), 212);
  EXPECT_EQ(window_->PhotoLevel->value(), 999);
  EXPECT_EQ(window_->MainColorValue(), 0x563412u);
  EXPECT_EQ(window_->IdleColorValue(), 0u);
  EXPECT_EQ(window_->MainColor->Fill(), ToQColor(FullBrightColor(0x563412)));
  EXPECT_EQ(window_->IdleColor->Fill(), QColor(0, 0, 0));

  // Written back unchanged but for the standby count, edited to 70.
  window_->Idle_LEDs->SetValue(70);
  window_->Write_btn->click();
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000),
            Padded({0x00, 0x77, 0xB1, 0x04, 0x46, 0x00, 0x34, 0x12, 0x56, 0, 0, 0, 0xD9, 0x01, 0x77, 0x01, 53, 0x0A,
                    0x00, 0xE7, 0x03},
                   65));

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

TEST_F(WindowEndToEndTest, AControllerThatCannotBeOpenedLeavesTheLampRedAndSaysWhy) {
  Start();
  window_->show();
  testing::SimulatedHidDevice& controller = bus_.PlugUnopenableController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return !window_->Device_status_LED->toolTip().isEmpty(); }));
  EXPECT_FALSE(Lamp());
  EXPECT_TRUE(window_->Device_status_LED->toolTip().contains(QStringLiteral("No such file or directory")));
  EXPECT_TRUE(window_->Device_status_LED->toolTip().contains(QStringLiteral("udev")));

  // Access granted later: the next device change binds it and the reason goes.
  bus_.MakeOpenable(controller);
  bus_.PlugOtherDevice();
  ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }));
  EXPECT_TRUE(window_->Device_status_LED->toolTip().isEmpty());
}

}  // namespace
}  // namespace brindex
