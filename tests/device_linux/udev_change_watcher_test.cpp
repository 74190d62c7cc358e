// The libudev monitor hears simulated plugs and unplugs in a Qt event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "device/backend/udev_change_watcher.h"
#include "simulated_controller.h"

namespace brindex {
namespace {

class UdevChangeWatcherTest : public ::testing::Test {
 protected:
  // Runs the event loop until a notice has come or the limit has passed,
  // then lets whatever else is queued run too.
  void WaitForNotice(int limit_ms = 5000) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    quit_on_notice_ = [&loop] { loop.quit(); };
    limit.start(limit_ms);
    if (notices_ == 0) loop.exec();
    quit_on_notice_ = nullptr;
    QCoreApplication::processEvents();
  }

  testing::SimulatedHidBus bus_;  // before the watcher: the monitor's socket must see the testbed
  UdevChangeWatcher watcher_;
  int notices_ = 0;
  std::function<void()> quit_on_notice_;

  void StartWatching() {
    watcher_.Start([this] {
      ++notices_;
      if (quit_on_notice_) quit_on_notice_();
    });
  }
};

TEST_F(UdevChangeWatcherTest, OnePlugAndOneUnplugGiveOneNoticeEach) {
  StartWatching();
  testing::SimulatedHidDevice& controller = bus_.PlugController();
  WaitForNotice();
  EXPECT_EQ(notices_, 1);

  notices_ = 0;
  bus_.Unplug(controller);
  WaitForNotice();
  EXPECT_EQ(notices_, 1);
}

TEST_F(UdevChangeWatcherTest, EventsQueuedBeforeTheLoopRunsAreDrainedIntoOneNotice) {
  StartWatching();
  bus_.PlugController();
  bus_.PlugOtherDevice();
  bus_.PlugController("Tamvero 3.2");
  WaitForNotice();
  EXPECT_EQ(notices_, 1);
}

TEST_F(UdevChangeWatcherTest, EventsOfOtherSubsystemsGiveNoNotice) {
  testing::SimulatedHidDevice& controller = bus_.PlugController();
  StartWatching();
  bus_.SendUsbParentEvent(controller, "change");
  QEventLoop loop;
  QTimer::singleShot(200, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(notices_, 0);
}

}  // namespace
}  // namespace brindex
