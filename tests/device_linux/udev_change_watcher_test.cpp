// The libudev monitor hears simulated plugs and unplugs in a Qt event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <vector>

#include "device/backend/linux/udev_change_watcher.h"
#include "device/backend/linux/udev_notice_drain.h"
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

// What the monitor's socket gives on each receive: a device, nothing
// (empty), or notices lost to a full queue. Lost notices still say that
// devices changed; the socket is read on after them.
TEST(DrainNoticesTest, LostNoticesCountAsAChangeAndTheRestIsStillTaken) {
  struct Case {
    const char* what;
    std::vector<int> receives;  // 1 a device, 0 empty, -1 ENOBUFS
    bool changed;
    int released;
  };
  const std::vector<Case> cases{
      {"nothing queued", {0}, false, 0},
      {"a burst", {1, 1, 1, 0}, true, 3},
      {"only lost notices", {-1, 0}, true, 0},
      {"devices after lost notices", {-1, 1, -1, 1, 0}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int device = 0;
    std::size_t next = 0;
    int released = 0;
    const bool changed = DrainNotices(
        [&]() -> int* {
          const int receive = next < c.receives.size() ? c.receives[next++] : 0;
          if (receive == -1) errno = ENOBUFS;
          return receive == 1 ? &device : nullptr;
        },
        [&](int*) { ++released; });
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(released, c.released);
    EXPECT_EQ(next, c.receives.size()) << "stopped before the socket was empty";
  }
}

}  // namespace
}  // namespace brindex
