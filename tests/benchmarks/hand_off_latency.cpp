// Measures, with an in-process backend: the time from a report leaving the
// backend's read on the reading thread to the return of its handler on the
// UI thread (median and 99th percentile), and the CPU time that the layer
// uses while a device is checked out and idle.
//
//   hand_off_latency [reports] [idle-seconds]

#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "support/event_loop.h"
#include "support/fake_hid_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// One device whose reads return a report as soon as one is asked for, and
// note the moment they return it.
struct Stamped {
  // Guards the fields below; the asking side sets pending and the reading thread clears it.
  std::mutex mutex;
  std::condition_variable wake;
  bool pending = false;
  Clock::time_point read_at;
};

class StampingConnection : public brindex::HidConnection {
 public:
  explicit StampingConnection(std::shared_ptr<Stamped> stamped) : stamped_(std::move(stamped)) {}
  int Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t&) override {
    std::unique_lock lock(stamped_->mutex);
    // The predicate is tested before sleeping too, so a report asked for while no read was waiting
    // is not lost. A timeout returns 0, meaning no report.
    if (!stamped_->wake.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return stamped_->pending; })) {
      return 0;
    }
    // One request yields one report; left set, the next reads would return at once without being
    // asked.
    stamped_->pending = false;
    std::fill(buffer, buffer + length, std::uint8_t{0x72});
    // Stamped after the buffer is filled, so the filling does not count as latency.
    stamped_->read_at = Clock::now();
    return static_cast<int>(length);
  }
  int Write(const std::uint8_t*, std::size_t length) override { return static_cast<int>(length); }
  bool UsesNumberedReports() const override { return false; }
  std::size_t InputReportLength() const override { return 64; }

 private:
  std::shared_ptr<Stamped> stamped_;
};

// Each connection it opens shares the one Stamped, which is how MeasureHandOff reaches the reading
// side without holding the connection.
class StampingBackend : public brindex::HidBackend {
 public:
  explicit StampingBackend(std::shared_ptr<Stamped> stamped) : stamped_(std::move(stamped)) {}
  brindex::HidDeviceListing ListDevices() override { return {{{"/dev/hidraw0", u"Tamvero 3.1", {}}}, {}}; }
  std::unique_ptr<brindex::HidConnection> Open(const std::string&, brindex::OpenFailure&) override {
    return std::make_unique<StampingConnection>(stamped_);
  }
  void WatchChanges(std::function<void()>) override {}

 private:
  std::shared_ptr<Stamped> stamped_;
};

void Ask(Stamped& stamped) {
  {
    const std::lock_guard lock(stamped.mutex);
    stamped.pending = true;
  }
  // Notified after the lock is released, so the woken reader need not wait for the mutex.
  stamped.wake.notify_all();
}

// Takes a copy because it sorts. The index is rounded down: for 5000 values, 0.99 gives 0.99 *
// 4999 = 4949.01, so index 4949, and 1.0 gives the largest. Needs at least one value.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[at];
}

void MeasureHandOff(int reports) {
  auto stamped = std::make_shared<Stamped>();
  brindex::HidDeviceController controller(std::make_unique<StampingBackend>(stamped));
  std::vector<double> latencies_us;
  latencies_us.reserve(static_cast<std::size_t>(reports));
  // The first 200 reports are handled but not recorded, so the default of 5000 takes 5200 reports
  // in all.
  const int warm_up = 200;
  int handled = 0;
  controller.OnDeviceData = [&](brindex::HidDevice&, std::uint8_t, const std::uint8_t*, std::uint16_t) {
    ++handled;
    // Next report is asked for once this handler has returned.
    QTimer::singleShot(0, [&] { Ask(*stamped); });
    // read_at still belongs to this report: the next one is asked for only when the timer fires
    // from the event loop, after this handler returns.
    const auto latency = Clock::now() - stamped->read_at;
    if (handled > warm_up) latencies_us.push_back(std::chrono::duration<double, std::micro>(latency).count());
  };
  brindex::testing::RunEventsUntil([&] { return controller.DeviceCount() == 1; });
  brindex::HidDevice* device = nullptr;
  controller.CheckOutByIndex(device, 0);
  // Starts the chain; from here on each handled report asks for the next.
  Ask(*stamped);
  brindex::testing::RunEventsUntil([&] { return handled >= warm_up + reports; }, 120000);
  std::printf("hand-off read -> handler return, %zu reports: median %.1f us, p99 %.1f us, max %.1f us\n",
              latencies_us.size(), Percentile(latencies_us, 0.5), Percentile(latencies_us, 0.99),
              Percentile(latencies_us, 1.0));
}

// User plus system time of the whole process, so the reading thread is counted along with the UI
// thread.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void MeasureIdle(int seconds, int sleep_time_ms) {
  auto bus = std::make_shared<brindex::testing::FakeHidBus>();
  bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
  brindex::HidDeviceController controller(bus->MakeBackend());
  brindex::testing::RunEventsUntil([&] { return controller.DeviceCount() == 1; });
  controller.SetDevThreadSleepTime(sleep_time_ms);
  brindex::HidDevice* device = nullptr;
  controller.CheckOutByIndex(device, 0);

  // Read only after the check-out call, so that the wait for the first scan stays out of the
  // figure.
  const double cpu_before = CpuSeconds();
  const auto wall_before = Clock::now();
  QTimer quit;
  quit.setSingleShot(true);
  QObject::connect(&quit, &QTimer::timeout, QCoreApplication::instance(), &QCoreApplication::quit);
  quit.start(seconds * 1000);
  QCoreApplication::exec();
  const double cpu = CpuSeconds() - cpu_before;
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  // For example, 0.01 s of CPU time over 10 s of wall time prints as 0.100 %.
  std::printf("idle with one device checked out, %d ms slices, %.1f s: CPU %.4f s = %.3f %% of a core\n",
              sleep_time_ms, wall, cpu, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int reports = argc > 1 ? std::atoi(argv[1]) : 5000;
  // 0 skips the idle part, as does text that is no number, for which atoi gives 0.
  const int idle_seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  MeasureHandOff(reports);
  if (idle_seconds > 0) {
    MeasureIdle(idle_seconds, 100);
    MeasureIdle(idle_seconds, 50);
  }
  return 0;
}
