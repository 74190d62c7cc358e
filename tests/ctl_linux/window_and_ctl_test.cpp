// The window and brindexctl on the same controller at once. hidraw hands
// every open handle every input report, so the window's fields take the
// answers that the companion asked for, and both go on working.

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>
#include <vector>

#include "answering_controller.h"
#include "ctl_runner.h"
#include "device/hid_backend.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "simulated_controller.h"
#include "status_lamp.h"
#include "support/event_loop.h"

namespace brindex {
namespace {

using testing::RunEventsUntil;

const char kLongStripDocument[] =
    "{\"format\": \"brindex-settings\", \"version\": 1, \"led_count\": 1201, \"standby_led_count\": 5,"
    " \"on_time_s\": 20, \"off_delay_s\": 15, \"sensor_min_signal_s\": 0.1, \"photo_min_signal_s\": 10,"
    " \"photo_sensitivity\": 999, \"main_colour\": \"#a0b0c0\", \"standby_colour\": \"#000000\"}";

TEST(WindowAndCtlTest, BothWorkOnOneControllerAndTheWindowTakesTheCompanionsAnswers) {
  testing::SimulatedHidBus bus;  // before the window: its monitor must see the testbed
  testing::SimulatedHidDevice& device = bus.PlugController("Tamvero 3.1");
  auto window = std::make_unique<TMainWindow>(MakePlatformHidBackend());
  window->show();
  ASSERT_TRUE(RunEventsUntil([&] { return window->Device_status_LED->Status(); }));
  // The window reads on the stream it has opened; brindexctl's opens get one
  // of their own, as every hidraw handle gets every report.
  bus.AddReaderStream(device);
  testing::AnsweringController controller(device, testing::kExampleSettings);

  window->Read_btn->click();
  ASSERT_TRUE(RunEventsUntil([&] { return window->LEDs_all->Value() == 300; }));

  // The companion writes and reads back; the window's fields follow the
  // answer to that read, which the window never asked for.
  testing::CtlResult result = testing::RunBrindexctl({{QStringLiteral("write"), QStringLiteral("-")}, kLongStripDocument});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_TRUE(RunEventsUntil([&] { return window->LEDs_all->Value() == 1201; }));
  EXPECT_EQ(window->Idle_LEDs->Value(), 5);
  EXPECT_EQ(window->ON_time->Value(), 20);
  EXPECT_EQ(window->MainColorValue(), 0xC0B0A0u);

  // The window still writes, and the companion reads what it wrote.
  window->Idle_LEDs->SetValue(70);
  window->Write_btn->click();
  ASSERT_TRUE(RunEventsUntil([&] { return controller.Settings()[2] == 70; }));
  result = testing::RunBrindexctl({{QStringLiteral("read")}, {}});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("standby_led_count    70\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("led_count            1201\n"), std::string::npos) << result.out;
  EXPECT_TRUE(window->Device_status_LED->Status());
  EXPECT_EQ(window->Idle_LEDs->Value(), 70);
  // The window's read, the companion's write and read-back, the window's write, the companion's read.
  EXPECT_EQ(controller.Writes().size(), 5u);

  window.reset();  // every handle closed before the bus goes
}

}  // namespace
}  // namespace brindex
