// The real window of the Windows build over its real HID path (hidapi's
// Windows backend, the device-change window) with a controller that the
// Linux harness tests/wine_linux simulates under wine's HID bus. This side
// checks what the window shows; the harness checks the bytes that reach the
// controller. It runs only under that harness, which starts it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "device/hid_backend.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "slider.h"
#include "status_lamp.h"
#include "support/controller_reports.h"
#include "support/event_loop.h"
#include "support/window_settings.h"

namespace brindex {
namespace {

using testing::RunEventsUntil;

// wine's HID bus may take a while to list the device after wine starts.
constexpr int kBindLimitMs = 120'000;

class WindowOverWineHidTest : public ::testing::Test {
 protected:
  int argc_ = 1;
  char name_[32] = "window_over_wine_hid_test";
  char* argv_[2] = {name_, nullptr};
  QApplication app_{argc_, argv_};
};

TEST_F(WindowOverWineHidTest, ReadsShowsAndWritesTheSimulatedController) {
  TMainWindow window(MakePlatformHidBackend());
  window.show();
  ASSERT_TRUE(RunEventsUntil([&] { return window.Device_status_LED->Status(); }, kBindLimitMs))
      << "no controller bound; lamp tooltip: " << window.Device_status_LED->toolTip().toStdString();
  EXPECT_TRUE(window.PhotoLevel->isEnabled());

  // The harness answers the read request with kLongStripSettings.
  window.Read_btn->click();
  ASSERT_TRUE(RunEventsUntil([&] { return window.LEDs_all->Value() == 1201; }, kBindLimitMs));
  EXPECT_EQ(testing::ShownDifferences(window, testing::kLongStripValues), "");

  // The harness expects the same settings back, the standby count edited to 70.
  window.Idle_LEDs->SetValue(70);
  window.Write_btn->click();
}

}  // namespace
}  // namespace brindex
