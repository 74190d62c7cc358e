// The real window of the Windows build over its real HID path (hidapi's
// Windows backend, the device-change window) with a controller that the
// Linux harness tests/wine_linux simulates under wine's HID bus. This side
// checks what the window shows; the harness checks the bytes that reach the
// controller. It runs only under that harness, which starts it with the
// filter naming the case of the same name on its side.
//
// Where the harness must wait for this side (to plug or unplug only once
// the window is in a given state), this side announces the state by
// creating a file of the state's name in the folder that the harness names
// in BRINDEX_WINE_STEPS.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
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

// wine's HID bus may take a while to list the device after wine starts, or
// to report a plug or an unplug; the limits only keep a broken run from
// hanging.
constexpr int kBindLimitMs = 120'000;
constexpr int kReadLimitMs = 60'000;

class WindowOverWineHid : public ::testing::Test {
 protected:
  bool Lamp() const { return window_.Device_status_LED->Status(); }
  std::string LampTooltip() const { return window_.Device_status_LED->toolTip().toStdString(); }

  // Tells the harness that the window is in the state named `step`.
  static void Announce(const char* step) {
    const QString folder = qEnvironmentVariable("BRINDEX_WINE_STEPS");
    ASSERT_FALSE(folder.isEmpty()) << "BRINDEX_WINE_STEPS names no folder";
    QFile file(folder + QLatin1Char('/') + QLatin1String(step));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
  }

  // Waits for the controller to be bound.
  void ExpectBound() {
    ASSERT_TRUE(RunEventsUntil([&] { return Lamp(); }, kBindLimitMs)) << "no controller bound; lamp tooltip: "
                                                                     << LampTooltip();
    EXPECT_NE(window_.ActiveDevice(), nullptr);
    EXPECT_TRUE(window_.PhotoLevel->isEnabled());
  }

  // Reads the controller, which the harness answers with the settings that
  // `shown` holds, then writes them back with the standby count edited to
  // `standby`, which the harness expects.
  void ReadAndWrite(const SettingsValues& shown, std::uint16_t standby) {
    window_.Read_btn->click();
    ASSERT_TRUE(RunEventsUntil([&] { return window_.LEDs_all->Value() == shown.LEDs_all; }, kReadLimitMs));
    EXPECT_EQ(testing::ShownDifferences(window_, shown), "");
    window_.Idle_LEDs->SetValue(standby);
    window_.Write_btn->click();
  }

  int argc_ = 1;
  char name_[32] = "window_over_wine_hid_test";
  char* argv_[2] = {name_, nullptr};
  QApplication app_{argc_, argv_};
  TMainWindow window_{MakePlatformHidBackend()};
};

TEST_F(WindowOverWineHid, ControllerPluggedBeforeStart) {
  window_.show();
  ASSERT_NO_FATAL_FAILURE(ExpectBound());
  // The harness answers the read request with kLongStripSettings and
  // expects them back with the standby count edited to 70.
  ReadAndWrite(testing::kLongStripValues, 70);
}

TEST_F(WindowOverWineHid, ControllerPluggedRemovedAndPluggedAgain) {
  window_.show();
  // The first scan is queued at start; once it has run, nothing is bound.
  QCoreApplication::processEvents();
  ASSERT_FALSE(Lamp()) << "a controller is bound before any was plugged";
  EXPECT_EQ(window_.ActiveDevice(), nullptr);
  ASSERT_NO_FATAL_FAILURE(Announce("window-shown"));

  // The harness plugs the controller, answers with kLongStripSettings and
  // expects them back with the standby count edited to 70.
  ASSERT_NO_FATAL_FAILURE(ExpectBound());
  ASSERT_NO_FATAL_FAILURE(ReadAndWrite(testing::kLongStripValues, 70));

  // Once it has the write, the harness unplugs the controller.
  ASSERT_TRUE(RunEventsUntil([&] { return !Lamp(); }, kBindLimitMs)) << "the controller stays bound after unplug";
  EXPECT_EQ(window_.ActiveDevice(), nullptr);
  EXPECT_FALSE(window_.PhotoLevel->isEnabled());
  ASSERT_NO_FATAL_FAILURE(Announce("controller-gone"));

  // Plugged again, it answers with kExampleSettings: shown only if this
  // read reached it.
  ASSERT_NO_FATAL_FAILURE(ExpectBound());
  ReadAndWrite(testing::kExampleValues, 25);
}

}  // namespace
}  // namespace brindex
