// The watcher's message-only window takes WM_DEVICECHANGE as the system
// delivers it: sent, not posted, from another thread, straight to the window
// procedure while the UI thread runs its event loop.

#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "device/backend/windows/windows_change_watcher.h"
#include "support/event_loop.h"

namespace brindex {
namespace {

// Sends hand-built window messages to a WindowsChangeWatcher and counts how often the callback
// given to Start runs. The parameterised test sends one message per case from a second thread; the
// burst and lifetime tests send from the thread that owns the window. The count is compared only
// after DrainQueuedCalls, so a rescan put off to the event loop has had its turn.
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr GUID kVolumeInterfaceClass = {0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

DEV_BROADCAST_DEVICEINTERFACE_W InterfaceBroadcast(const GUID& interface_class) {
  DEV_BROADCAST_DEVICEINTERFACE_W broadcast{};
  broadcast.dbcc_size = sizeof(broadcast);
  broadcast.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  broadcast.dbcc_classguid = interface_class;
  return broadcast;
}

// SendMessageW blocks the sender until the window procedure returns, and a message from another
// thread is handled only while the window's thread takes messages. So this thread runs events
// until `returned` is set; joining at once would deadlock.
void SendFromAnotherThread(HWND window, UINT message, WPARAM event, const void* broadcast) {
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    SendMessageW(window, message, event, reinterpret_cast<LPARAM>(broadcast));
    returned = true;
  });
  const bool done = testing::RunEventsUntil([&] { return returned.load(); });
  // Joined before the assertion, which returns on failure: destroying a thread that is still
  // joinable would end the process.
  sender.join();
  ASSERT_TRUE(done) << "the window procedure never ran";
}

// Runs the event loop until everything queued so far has run.
void DrainQueuedCalls() {
  bool reached = false;
  // Qt delivers a thread's posted events of equal priority in order, so once this call runs, those
  // queued before it have run too.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(testing::RunEventsUntil([&] { return reached; }));
}

struct NoticeCase {
  const char* name;
  UINT message;
  WPARAM event;
  const GUID* interface_class;  // null: no broadcast structure
  int rescans;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const NoticeCase& notice, std::ostream* out) { *out << notice.name; }

class WindowsChangeWatcherTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(WindowsChangeWatcherTest, RescansOnHidArrivalAndRemovalOnly) {
  const NoticeCase& notice = GetParam();
  WindowsChangeWatcher watcher;
  int rescans = 0;
  watcher.Start([&rescans] { ++rescans; });
  ASSERT_NE(watcher.Window(), nullptr);

  DEV_BROADCAST_DEVICEINTERFACE_W broadcast{};
  if (notice.interface_class != nullptr) broadcast = InterfaceBroadcast(*notice.interface_class);
  SendFromAnotherThread(watcher.Window(), notice.message, notice.event,
                        notice.interface_class != nullptr ? &broadcast : nullptr);
  // Needed for the cases that expect 0 as well: an unwanted rescan still in the queue would
  // otherwise go uncounted.
  DrainQueuedCalls();
  EXPECT_EQ(rescans, notice.rescans);
}

// HidQueryRemove, VolumeArrival and OtherMessage each differ from HidArrival in one thing: the
// event, the interface class or the message.
INSTANTIATE_TEST_SUITE_P(
    Notices, WindowsChangeWatcherTest,
    ::testing::Values(NoticeCase{"HidArrival", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, &kHidInterfaceClass, 1},
                      NoticeCase{"HidRemoval", WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, &kHidInterfaceClass, 1},
                      NoticeCase{"NodesChanged", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, nullptr, 0},
                      NoticeCase{"HidQueryRemove", WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, &kHidInterfaceClass, 0},
                      NoticeCase{"VolumeArrival", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, &kVolumeInterfaceClass, 0},
                      NoticeCase{"OtherMessage", WM_USER + 1, DBT_DEVICEARRIVAL, &kHidInterfaceClass, 0}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST(WindowsChangeWatcherBurst, NoticesBeforeTheLoopRunsGiveOneRescan) {
  WindowsChangeWatcher watcher;
  int rescans = 0;
  watcher.Start([&rescans] { ++rescans; });
  ASSERT_NE(watcher.Window(), nullptr);
  DEV_BROADCAST_DEVICEINTERFACE_W broadcast = InterfaceBroadcast(kHidInterfaceClass);
  // One notice per interface of a device with several.
  for (int i = 0; i < 3; ++i) {
    // Sent from the window's own thread, this calls the window procedure directly, so all three
    // notices arrive before the event loop runs.
    SendMessageW(watcher.Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&broadcast));
  }
  DrainQueuedCalls();
  EXPECT_EQ(rescans, 1);

  // A later notice must count again, taking the total from 1 to 2: merging a burst must not
  // silence the watcher.
  SendMessageW(watcher.Window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&broadcast));
  DrainQueuedCalls();
  EXPECT_EQ(rescans, 2);
}

TEST(WindowsChangeWatcherLifetime, NoRescanAfterTheWatcherIsGone) {
  // Declared outside the block, as the callback holds a reference to it and a late call would come
  // after the watcher's end.
  int rescans = 0;
  {
    WindowsChangeWatcher watcher;
    watcher.Start([&rescans] { ++rescans; });
    ASSERT_NE(watcher.Window(), nullptr);
    DEV_BROADCAST_DEVICEINTERFACE_W broadcast = InterfaceBroadcast(kHidInterfaceClass);
    SendMessageW(watcher.Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&broadcast));
  }
  DrainQueuedCalls();
  EXPECT_EQ(rescans, 0);
}

}  // namespace
}  // namespace brindex
