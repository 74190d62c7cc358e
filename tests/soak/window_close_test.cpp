// Closing the window while a bound controller streams reports, 1,000 times:
// each close waits for the reading thread at most one read slice, so the
// loop ends. A watchdog fails the run if it stops making progress.

#include <QApplication>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "main_window.h"
#include "soak_seed.h"
#include "status_lamp.h"
#include "support/event_loop.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {
namespace {

// Aborts the process, naming the round, when no round ends for a long time:
// far longer than any close may take, short of the ctest limit.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds patience)
      : thread_([this, patience] {
          std::unique_lock lock(mutex_);
          int seen = -1;
          while (!done_) {
            seen = round_;
            if (wake_.wait_for(lock, patience, [&] { return done_ || round_ != seen; })) continue;
            std::fprintf(stderr, "Closing the window hangs in round %d\n", round_);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Progress(int round) {
    {
      const std::lock_guard lock(mutex_);
      round_ = round;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  int round_ = 0;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

class WindowCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void ClosingWhileReportsStreamNeverHangs() {
    const int rounds = SoakCount("BRINDEX_CLOSE_ROUNDS", 1000);
    const std::string path = "/dev/hidraw0";
    auto bus = std::make_shared<FakeHidBus>();
    bus->Plug(path, u"Tamvero 3.1");
    bus->StreamInput(path, AnswerWith(kExampleSettings));
    Watchdog watchdog(std::chrono::seconds(30));

    for (int round = 0; round < rounds; ++round) {
      auto window = std::make_unique<TMainWindow>(bus->MakeBackend());
      window->show();
      QVERIFY2(RunEventsUntil([&] { return window->Device_status_LED->Status(); }),
               qPrintable(QStringLiteral("round %1: the controller is not bound").arg(round)));
      if (round % 2 == 1) {
        // A report handled and the next read begun: it is answered at once,
        // so the reading thread has a report for the UI thread, which
        // closes instead. Even rounds close as the reading starts.
        const int reads = bus->ReadCount(path);
        QVERIFY(RunEventsUntil([&] { return bus->ReadCount(path) >= reads + 2; }));
      }
      window->close();
      window.reset();
      QCOMPARE(bus->OpenHandles(path), 0);
      watchdog.Progress(round + 1);
    }
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::WindowCloseTest)
#include "window_close_test.moc"
