// CPU used while a simulated controller is bound and idle, through the real
// HID access layer, hidraw and libudev. Run under umockdev-wrapper; not a
// test: it prints a figure.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

#include "device/device_link.h"
#include "device/hid_device_controller.h"
#include "simulated_controller.h"

namespace {

// Only the bound flag is kept, for main to poll between turns of the event loop; the other calls
// do nothing, so showing results adds no work to the figure.
class SilentView : public brindex::LinkView {
 public:
  void ControllerBound(bool on) override { bound = on; }
  void PhotoSensorPresent(bool) override {}
  void ReadFailed() override {}
  void SettingsReceived(const brindex::SettingsValues&) override {}
  void OpenFailed(const OpenFailure&) override {}
  bool bound = false;
};

// User plus system time of the whole process, so threads other than the caller's count too.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Waits inside an event loop, so timers and device events are still handled meanwhile.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  constexpr int kIdleMs = 10000;
  brindex::testing::SimulatedHidBus bus;
  bus.PlugController("Tamvero 3.1");
  SilentView view;
  auto controller = std::make_unique<brindex::HidDeviceController>(brindex::MakePlatformHidBackend());
  brindex::DeviceLink link(*controller, view);
  link.ConnectEvents();
  // Binding needs the loop to run: up to 100 turns of 50 ms, about 5 s, ending early once bound.
  for (int i = 0; i < 100 && !view.bound; ++i) RunFor(50);
  if (!view.bound) {
    std::fprintf(stderr, "the controller was not bound\n");
    return 1;
  }
  // Taken after binding, so start-up is left out; 0.05 s used over 10 s would print 0.500 %.
  const double before = CpuSeconds();
  RunFor(kIdleMs);
  const double used = CpuSeconds() - before;
  std::printf("bound and idle for %d ms: %.4f s CPU = %.3f %% of a core\n", kIdleMs, used,
              100.0 * used / (kIdleMs / 1000.0));
  // Locals go in reverse order, which would end the link first; this ends the controller while
  // link, view and bus still exist.
  controller.reset();
  return 0;
}
