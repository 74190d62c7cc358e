// The reading threads: hand-off to the UI thread, report IDs, read errors,
// removal during reads and writes, and shut-down while reports are in flight.

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "controller_fixture.h"
#include "device/hid_read_thread.h"

namespace brindex::testing {
namespace {

using ::testing::ElementsAre;

struct Received {
  std::uint8_t id;
  std::vector<std::uint8_t> data;
  friend bool operator==(const Received&, const Received&) = default;
};

class ReadingTest : public ControllerTest {
 protected:
  // Plugs one device, starts the controller and checks it out.
  void StartWith(const FakeHidDeviceProfile& profile) {
    bus->Plug("/dev/hidraw0", profile);
    ASSERT_NO_FATAL_FAILURE(Start());
    controller->OnDeviceData = [this](HidDevice& device, std::uint8_t id, const std::uint8_t* data,
                                      std::uint16_t size) {
      EXPECT_EQ(&device, lent);
      received.push_back({id, std::vector<std::uint8_t>(data, data + size)});
    };
    controller->OnDeviceDataError = [this](HidDevice&, std::uint32_t error) { errors.push_back(error); };
    lent = CheckOut(0);
    ASSERT_NE(lent, nullptr);
    log.clear();
  }
  void StartWithController() { StartWith({u"Tamvero 3.1", false, 64}); }

  HidDevice* lent = nullptr;
  std::vector<Received> received;
  std::vector<std::uint32_t> errors;
};

// `count` bytes counting up from `first`, wrapping at 256.
std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t first = 0) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

TEST_F(ReadingTest, ReportIdComesFromTheDescriptor) {
  struct Case {
    const char* what;
    bool numbered;
    std::vector<std::uint8_t> read;
    Received expected;
    std::size_t input_report_length = 65;
  };
  const Case cases[] = {
      {"unnumbered: all bytes are data", false, {0x72, 1, 2}, {0, {0x72, 1, 2}}},
      {"unnumbered: one byte", false, {9}, {0, {9}}},
      {"numbered: first byte is the ID", true, {5, 1, 2}, {5, {1, 2}}},
      {"numbered: the ID alone", true, {5}, {5, {}}},
      // 65536 data bytes cannot be stated in the handler's 16-bit size: the
      // first 65535 arrive, not a size of 0.
      {"unnumbered: the longest report", false, Counting(65536), {0, Counting(65535)}, 65536},
      {"numbered: the longest report", true, Counting(65536), {0, Counting(65535, 1)}, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bus = std::make_shared<FakeHidBus>();
    received.clear();
    ASSERT_NO_FATAL_FAILURE(StartWith({u"Tamvero 3", c.numbered, c.input_report_length}));
    bus->QueueInput("/dev/hidraw0", c.read);
    ASSERT_TRUE(RunEventsUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), c.expected);
    controller.reset();
  }
}

TEST_F(ReadingTest, ReportsArriveInOrderAndTheThreadWaitsForEachHandler) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  std::vector<int> reads_during_handler;
  controller->OnDeviceData = [&](HidDevice&, std::uint8_t, const std::uint8_t* data, std::uint16_t size) {
    const int reads_before = bus->ReadCount("/dev/hidraw0");
    // A thread that did not wait for this handler would take the next
    // report meanwhile: wait for that wrong state, stopping as soon as it
    // comes, for as long as a slice of the reading thread lasts. No wait can
    // prove that something never happens; this one cannot fail a thread
    // that waits, however slow the machine.
    bus->WaitForTakenInputs("/dev/hidraw0", bus->TakenInputs("/dev/hidraw0") + 1, 20);
    reads_during_handler.push_back(bus->ReadCount("/dev/hidraw0") - reads_before);
    received.push_back({0, std::vector<std::uint8_t>(data, data + size)});
  };
  for (std::uint8_t n = 1; n <= 5; ++n) bus->QueueInput("/dev/hidraw0", {n, n, n});
  ASSERT_TRUE(RunEventsUntil([&] { return received.size() == 5; }));
  for (std::uint8_t n = 1; n <= 5; ++n) EXPECT_EQ(received[n - 1].data.front(), n);
  EXPECT_THAT(reads_during_handler, ElementsAre(0, 0, 0, 0, 0));
}

TEST_F(ReadingTest, ReadsWaitInSlicesOfTheLatestSleepTime) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ReadCount("/dev/hidraw0") >= 2; }));
  EXPECT_EQ(bus->LastReadTimeout("/dev/hidraw0"), 100);
  bus->Plug("/dev/hidraw1", u"Tamvero 3");
  bus->NotifyChange();

  controller->SetDevThreadSleepTime(30);
  HidDevice* second = CheckOut(1);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ReadCount("/dev/hidraw1") >= 2; }));
  EXPECT_EQ(bus->LastReadTimeout("/dev/hidraw1"), 30);

  // Objects that later scans make read in the same slices.
  bus->Plug("/dev/hidraw2", u"Tamvero 3");
  bus->NotifyChange();
  ASSERT_NE(CheckOut(2), nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ReadCount("/dev/hidraw2") >= 1; }));
  EXPECT_EQ(bus->LastReadTimeout("/dev/hidraw2"), 30);
}

// The window sets the sleep time when it is created, before the first scan
// has made any object.
TEST_F(ReadingTest, ASleepTimeSetBeforeTheFirstScanApplies) {
  bus->Plug("/dev/hidraw0", u"Tamvero 3");
  controller = std::make_unique<HidDeviceController>(bus->MakeBackend());
  controller->SetDevThreadSleepTime(50);
  ASSERT_TRUE(RunEventsUntil([&] { return controller->DeviceCount() == 1; }));
  ASSERT_NE(CheckOut(0), nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ReadCount("/dev/hidraw0") >= 1; }));
  EXPECT_EQ(bus->LastReadTimeout("/dev/hidraw0"), 50);
}

TEST_F(ReadingTest, AReadErrorIsReportedAndReadingGoesOn) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  controller->SetDevThreadSleepTime(10);
  bus->QueueReadError("/dev/hidraw0", 5);
  bus->QueueInput("/dev/hidraw0", {1, 2, 3});
  ASSERT_TRUE(RunEventsUntil([&] { return !received.empty(); }));
  EXPECT_THAT(errors, ElementsAre(5u));
  EXPECT_TRUE(lent->IsPluggedIn());
  EXPECT_TRUE(log.empty()) << "one failed read does not make the device gone";
}

TEST_F(ReadingTest, AReadThatFindsTheDeviceGoneEndsItEvenIfItsPathReturns) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  // Unplugged and plugged again between two scans: the path is listed
  // throughout, but the old handle is dead.
  bus->Unplug("/dev/hidraw0");
  bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return log.size() == 2; }));
  EXPECT_THAT(log, ElementsAre("-/dev/hidraw0", "+/dev/hidraw0"));
  EXPECT_FALSE(lent->IsPluggedIn());
  ASSERT_EQ(controller->DeviceCount(), 2);
  EXPECT_NE(&controller->DeviceAt(1), lent);
  // A read that finds the device gone ends the reading at once.
  EXPECT_THAT(errors, ElementsAre(FakeHidBus::kGoneError));
}

// What the device sent before it was unplugged still reaches the window,
// in order; then the loss is reported at once, without a notice.
TEST_F(ReadingTest, ReportsQueuedBeforeAnUnplugArriveThenTheLossAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  bus->QueueInput("/dev/hidraw0", {1});
  bus->QueueInput("/dev/hidraw0", {2});
  // The first is read and waits for the UI thread; the second is queued.
  ASSERT_TRUE(bus->WaitForTakenInputs("/dev/hidraw0", 1, 5000));
  bus->Unplug("/dev/hidraw0");
  ASSERT_TRUE(RunEventsUntil([&] { return !log.empty(); }));
  EXPECT_THAT(received, ElementsAre(Received{0, {1}}, Received{0, {2}}));
  EXPECT_THAT(errors, ElementsAre(FakeHidBus::kGoneError));
  EXPECT_THAT(log, ElementsAre("-/dev/hidraw0"));
  EXPECT_FALSE(lent->IsPluggedIn());
}

TEST_F(ReadingTest, RemovalDuringAReadEndsTheReadingAndClosesItsHandle) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ReadCount("/dev/hidraw0") >= 1; }));
  ASSERT_EQ(bus->OpenHandles("/dev/hidraw0"), 2);  // the reading and the writing handle
  bus->Unplug("/dev/hidraw0");
  bus->NotifyChange();
  EXPECT_THAT(log, ElementsAre("-/dev/hidraw0"));
  // Both handles closed: the reading has ended, and whatever it handed to
  // the UI thread before it ended runs now and opens nothing again.
  ASSERT_TRUE(RunEventsUntil([&] { return bus->OpenHandles("/dev/hidraw0") == 0; }));
  const int reads = bus->ReadCount("/dev/hidraw0");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(bus->ReadCount("/dev/hidraw0"), reads);
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
}

TEST_F(ReadingTest, AReportThatGoesOutOnlyInPartIsAFailedWrite) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  const std::vector<std::uint8_t> report(65, 0x72);
  std::size_t written = 0;
  for (const int count : {64, 66, 0}) {
    SCOPED_TRACE(count);
    bus->SetWriteCount("/dev/hidraw0", count);
    EXPECT_FALSE(lent->Write(report.data(), report.size(), written));
    EXPECT_EQ(written, static_cast<std::size_t>(count));
  }
  bus->SetWriteCount("/dev/hidraw0", std::nullopt);
  EXPECT_TRUE(lent->Write(report.data(), report.size(), written));
  EXPECT_EQ(written, 65u);
}

TEST_F(ReadingTest, RemovalDuringAWriteFailsTheWriteAndLaterWritesOpenNothing) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  const std::vector<std::uint8_t> report(65, 0x72);
  std::size_t written = 0;
  ASSERT_TRUE(lent->Write(report.data(), report.size(), written));
  EXPECT_EQ(written, 65u);

  bus->HoldWrites("/dev/hidraw0");
  std::thread unplug([this] {
    if (bus->WaitForHeldWrite("/dev/hidraw0", 5000)) bus->Unplug("/dev/hidraw0");
  });
  EXPECT_FALSE(lent->Write(report.data(), report.size(), written));
  EXPECT_EQ(written, 0u);
  unplug.join();
  bus->NotifyChange();
  ASSERT_TRUE(RunEventsUntil([&] { return bus->OpenHandles("/dev/hidraw0") == 0; }));
  EXPECT_FALSE(lent->Write(report.data(), report.size(), written));
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
  EXPECT_EQ(bus->Writes("/dev/hidraw0").size(), 1u);
}

TEST_F(ReadingTest, ShutDownWhileAReportWaitsForTheUiThreadDoesNotHang) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  bus->QueueInput("/dev/hidraw0", {1, 2, 3});
  // Without running the event loop, the reading thread reads the report and
  // then waits for a handler that never gets its turn.
  ASSERT_TRUE(bus->WaitForTakenInputs("/dev/hidraw0", 1, 5000));
  controller.reset();
  QCoreApplication::sendPostedEvents();  // the stale hand-off must do nothing now
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
}

TEST_F(ReadingTest, ShutDownWhileReportsStreamDoesNotHang) {
  ASSERT_NO_FATAL_FAILURE(StartWithController());
  std::atomic<bool> streaming{true};
  std::thread producer([&] {
    for (std::uint8_t n = 0; streaming; ++n) {
      bus->QueueInput("/dev/hidraw0", {n});
      QThread::usleep(100);
    }
  });
  ASSERT_TRUE(RunEventsUntil([&] { return received.size() >= 50; }));
  controller.reset();
  streaming = false;
  producer.join();
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
}

}  // namespace
}  // namespace brindex::testing
