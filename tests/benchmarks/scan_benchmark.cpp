// The cost of a scan against the number of listed devices: a first scan
// that makes an object for each, and a rescan in which every device is
// matched to its object by path and one leaves while another arrives.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>

#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "support/fake_hid_backend.h"

namespace {

std::shared_ptr<brindex::testing::FakeHidBus> BusWith(int count) {
  auto bus = std::make_shared<brindex::testing::FakeHidBus>();
  for (int i = 0; i < count; ++i) bus->Plug("/dev/hidraw" + std::to_string(i), u"Some HID device");
  return bus;
}

void BM_FirstScan(benchmark::State& state) {
  const auto bus = BusWith(static_cast<int>(state.range(0)));
  int arrivals = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto controller = std::make_unique<brindex::HidDeviceController>(bus->MakeBackend());
    controller->OnArrival = [&](brindex::HidDevice&) { ++arrivals; };
    state.ResumeTiming();
    controller->Scan();
    state.PauseTiming();
    controller.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(arrivals);
  state.SetComplexityN(state.range(0));
}

void BM_Rescan(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto bus = BusWith(count);
  brindex::HidDeviceController controller(bus->MakeBackend());
  controller.Scan();
  int next = count;
  for (auto _ : state) {
    state.PauseTiming();
    bus->Unplug("/dev/hidraw" + std::to_string(next - count));
    bus->Plug("/dev/hidraw" + std::to_string(next), u"Some HID device");
    ++next;
    state.ResumeTiming();
    controller.Scan();
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FirstScan)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_Rescan)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
