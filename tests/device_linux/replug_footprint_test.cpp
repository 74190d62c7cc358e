// Plugging and unplugging the bound controller again and again costs no
// memory that stays: every ended reading thread is joined and its stack
// freed at once, not at shut-down. Once on the scripted bus, 1,000 times,
// and once on the real path (hidraw and libudev under umockdev).

#include <QCoreApplication>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "device/hid_read_thread.h"
#include "process_footprint.h"
#include "real_path_link_test.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {
namespace {

constexpr long kVirtualGrowthLimitKib = 64 * 1024;
// Before the first measure: a first reading thread sets up what every
// later one reuses (the allocator's arena for it, a cached stack).
constexpr int kWarmUpCycles = 5;
// AddressSanitizer's allocator maps its own regions as it goes, and its
// quarantine of freed blocks grows with what the cycles allocated, so under
// it the mapping count moves with the number of cycles: 33 after a thousand
// was seen on two cores. A thread stack kept per cycle would still add one
// mapping every cycle, four times beyond this.
#if defined(__SANITIZE_ADDRESS__)
constexpr int MappingSlack(int cycles) { return std::max(32, cycles / 4); }
#else
constexpr int MappingSlack(int) { return 0; }
#endif

class ReplugFootprintTest : public RealPathLinkTest {
 protected:
  // Runs `cycle` `count` times after the warm-up and checks what is left.
  // Each cycle ends when its reading thread has ended, as a person's next
  // plug comes long after that; the loop then runs once more.
  void ExpectNothingStays(int count, const std::function<void()>& cycle) {
    const auto run_cycle = [&] {
      // The view's record of calls would otherwise grow with the cycles.
      view_.calls.clear();
      cycle();
      ASSERT_TRUE(RunEventsUntil([] { return ProcessFootprint::ThreadsNamed(HidReadThread::kThreadName) == 0; }));
      QCoreApplication::processEvents();
    };
    // The allocator reserves 64 MiB for a further arena whenever more
    // threads than ever before allocate at once, which depends on timing
    // alone; the arenas that exist are shared from here on, so that what
    // is measured is what the cycles leave.
    mallopt(M_ARENA_MAX, 1);
    for (int i = 0; i < kWarmUpCycles; ++i) ASSERT_NO_FATAL_FAILURE(run_cycle());
    const ProcessFootprint start = ProcessFootprint::Now();

    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE("cycle " + std::to_string(i));
      ASSERT_NO_FATAL_FAILURE(run_cycle());
    }
    const ProcessFootprint end = ProcessFootprint::Now();
    const int slack = MappingSlack(count);
    EXPECT_EQ(end.threads, start.threads);
    EXPECT_LE(end.mappings, start.mappings + slack) << "mappings " << start.mappings << " -> " << end.mappings;
    EXPECT_GE(end.mappings, start.mappings - slack);
    EXPECT_LT(end.virtual_kib - start.virtual_kib, kVirtualGrowthLimitKib)
        << "virtual size " << start.virtual_kib << " KiB -> " << end.virtual_kib << " KiB";
    RecordProperty("virtual_kib", std::to_string(start.virtual_kib) + " -> " + std::to_string(end.virtual_kib));
    RecordProperty("mappings", std::to_string(start.mappings) + " -> " + std::to_string(end.mappings));
  }
};

TEST_F(ReplugFootprintTest, AThousandCyclesOnTheScriptedBus) {
  auto bus = std::make_shared<FakeHidBus>();
  Link(bus->MakeBackend());
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ListCount() >= 1; }));
  ExpectNothingStays(1000, [&] {
    bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
    bus->NotifyChange();
    ASSERT_TRUE(view_.lamp);
    bus->Unplug("/dev/hidraw0");
    bus->NotifyChange();
    ASSERT_FALSE(view_.lamp);
  });
}

TEST_F(ReplugFootprintTest, AHundredCyclesOnTheRealPath) {
  Link(MakePlatformHidBackend());
  ExpectNothingStays(100, [&] {
    SimulatedHidDevice& plugged = bus_.PlugController("Tamvero 3.1");
    ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
    bus_.Unplug(plugged);
    ASSERT_TRUE(RunEventsUntil([&] { return !view_.lamp; }));
  });
}

}  // namespace
}  // namespace brindex::testing
