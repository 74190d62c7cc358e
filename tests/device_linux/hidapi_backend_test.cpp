// The real hidapi backend against simulated devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "device/hid_backend.h"
#include "simulated_controller.h"

namespace brindex {
namespace {

using testing::SimulatedHidBus;

// Test bytes that climb by 7 and wrap at 256: from 0 they run 0, 7, 14, and index 37 gives 259,
// stored as 3. As 7 is odd, no value repeats within 256 bytes, so a lost, doubled or shifted byte
// breaks the comparison.
std::vector<std::uint8_t> Pattern(std::size_t length, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(first + 7 * i);
  return bytes;
}

// Members are built in order, so the simulated bus is in place before the backend is made and
// outlives it at teardown. Each test gets a fresh pair and starts with no device plugged in.
class HidapiBackendTest : public ::testing::Test {
 protected:
  SimulatedHidBus bus;
  std::unique_ptr<HidBackend> backend = MakePlatformHidBackend();
};

TEST_F(HidapiBackendTest, ListsEveryHidDeviceWithItsProductString) {
  EXPECT_TRUE(backend->ListDevices().empty());
  bus.PlugOtherDevice();
  bus.PlugController("Tamvero 3.1");

  const std::vector<HidDeviceEntry> devices = backend->ListDevices();
  ASSERT_EQ(devices.size(), 2u);
  // Path and product are compared as a pair, so two products swapped between nodes would fail. The
  // search leaves the order of the listing open.
  std::vector<std::pair<std::string, std::u16string>> seen;
  for (const HidDeviceEntry& entry : devices) seen.emplace_back(entry.path, entry.product);
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<std::string, std::u16string>{"/dev/hidraw0", u"USB Optical Mouse"}),
            seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<std::string, std::u16string>{"/dev/hidraw1", u"Tamvero 3.1"}),
            seen.end());
}

// The kernel's name of the HID device tells two plugs on one node apart.
TEST_F(HidapiBackendTest, EachPlugOnANodeHasAnIdentityOfItsOwn) {
  testing::SimulatedHidDevice& controller = bus.PlugController("Tamvero 3.1");
  // Node and identity are copied before the unplug, to be compared with what the same node reports
  // afterwards.
  const std::string node = controller.devnode();
  const std::string first = controller.hid_sysname();
  std::vector<HidDeviceEntry> devices = backend->ListDevices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].identity, first);
  EXPECT_EQ(backend->IdentityAt(node), first);

  bus.Unplug(controller);
  // A node without a device yields an empty identity, not the one last seen there.
  EXPECT_EQ(backend->IdentityAt(node), "");
  testing::SimulatedHidDevice& mouse = bus.PlugOtherDevice();
  // The mouse has to land on the controller's old node, or the differing identities below would
  // prove nothing about reuse.
  ASSERT_EQ(mouse.devnode(), node);
  devices = backend->ListDevices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].identity, mouse.hid_sysname());
  EXPECT_NE(devices[0].identity, first);
  EXPECT_EQ(backend->IdentityAt(node), mouse.hid_sysname());
}

TEST_F(HidapiBackendTest, WritesTheWholeOutputReportAndReadsAnInputReportWhole) {
  testing::SimulatedHidDevice& controller = bus.PlugController();
  std::string error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error;
  EXPECT_FALSE(connection->UsesNumberedReports());
  EXPECT_EQ(connection->InputReportLength(), 64u);

  // One byte longer than the 64-byte report: byte 0 is the report ID slot, which is 0 for a device
  // without numbered reports. The device side sees that byte too, so all 65 are compared.
  std::vector<std::uint8_t> request = Pattern(65, 0);
  request[1] = 0x72;
  EXPECT_EQ(connection->Write(request.data(), request.size()), 65);
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), request);
  EXPECT_FALSE(controller.HasUnreadWrites());

  const std::vector<std::uint8_t> answer = Pattern(64, 0x72);
  controller.InjectInputReport(answer);
  // The filler 0xEE does not occur in the answer, so a byte that Read left unwritten would show.
  std::vector<std::uint8_t> buffer(connection->InputReportLength(), 0xEE);
  std::uint32_t read_error = 0;
  ASSERT_EQ(connection->Read(buffer.data(), buffer.size(), 5000, read_error), 64);
  EXPECT_EQ(buffer, answer);
  // A zero time limit returns at once, and 0 means no report was waiting, as opposed to -1 for an
  // error.
  EXPECT_EQ(connection->Read(buffer.data(), buffer.size(), 0, read_error), 0) << "nothing more was sent";
}

TEST_F(HidapiBackendTest, NumberedReportsCarryTheirIdFirst) {
  testing::SimulatedHidDevice& controller = bus.PlugController("Tamvero 3.1", true);
  std::string error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error;
  EXPECT_TRUE(connection->UsesNumberedReports());
  // 64 data bytes plus the ID byte. A buffer sized from this length takes the whole report.
  ASSERT_EQ(connection->InputReportLength(), 65u);

  std::vector<std::uint8_t> report = Pattern(65, 3);
  report[0] = 1;
  controller.InjectInputReport(report);
  std::vector<std::uint8_t> buffer(65);
  std::uint32_t read_error = 0;
  ASSERT_EQ(connection->Read(buffer.data(), buffer.size(), 5000, read_error), 65);
  EXPECT_EQ(buffer, report);
}

TEST_F(HidapiBackendTest, AnUnusableDescriptorFallsBackToTheControllersLayout) {
  testing::SimulatedDeviceTraits traits;
  traits.report_descriptor = {0x85, 0x01, 0x75};  // cut off inside an item
  testing::SimulatedHidDevice& controller = bus.Plug(traits);
  std::string error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error;
  // The descriptor names report ID 1 before it breaks off, yet the result is unnumbered: nothing
  // from the partial parse is kept.
  EXPECT_FALSE(connection->UsesNumberedReports());
  EXPECT_EQ(connection->InputReportLength(), 64u);
}

TEST_F(HidapiBackendTest, UnplugEndsAPendingReadWithAnErrorAndWritesFail) {
  testing::SimulatedHidDevice& controller = bus.PlugController();
  std::string error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error;

  // Written by the reader thread and looked at here only after join(), so neither variable needs a
  // lock.
  int result = 0;
  std::uint32_t read_error = 0;
  // Reads in slices, as the reading thread does, until something ends the
  // read: only the hang-up can. (A read without a time limit that starts
  // after the simulated hang-up sees the pty's end of file instead, which a
  // real hidraw node never gives.)
  std::thread reader([&] {
    std::vector<std::uint8_t> buffer(64);
    // A result of 0 is a slice that ran out without input. 200 slices of 50 ms bound the wait to
    // about 10 seconds, so a missed hang-up fails the test instead of hanging it.
    for (int slice = 0; slice < 200 && result == 0; ++slice) {
      result = connection->Read(buffer.data(), buffer.size(), 50, read_error);
    }
  });
  // May run before the reader's first slice, during one or between two; in each case a read must
  // end in the error.
  bus.Unplug(controller);
  reader.join();
  EXPECT_EQ(result, -1);
  EXPECT_NE(read_error, 0u);

  const std::vector<std::uint8_t> request(65, 0);
  EXPECT_EQ(connection->Write(request.data(), request.size()), -1);
}

TEST_F(HidapiBackendTest, AnUnopenableControllerIsListedButFailsToOpenWithTheSystemsReason) {
  testing::SimulatedHidDevice& controller = bus.PlugUnopenableController();
  const std::vector<HidDeviceEntry> devices = backend->ListDevices();
  ASSERT_EQ(devices.size(), 1u);
  // The product string is known although the node cannot be opened, so listing does not depend on
  // opening it.
  EXPECT_EQ(devices[0].product, u"Tamvero 3.1");

  std::string error;
  EXPECT_EQ(backend->Open(controller.devnode(), error), nullptr);
  // Open returns null and puts the system's own text for the error code into the string; here the
  // node does not exist.
  EXPECT_EQ(error, std::strerror(ENOENT));

  // Once its node is ready, the same device opens.
  bus.MakeOpenable(controller);
  // The same backend is asked again without a new listing, so the earlier failure must not stick
  // to the path.
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error;
  const std::vector<std::uint8_t> request = Pattern(65, 1);
  EXPECT_EQ(connection->Write(request.data(), request.size()), 65);
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), request);
}

TEST_F(HidapiBackendTest, ARePluggedNodeWorksAndTellsThePlugsApart) {
  testing::SimulatedHidDevice& first = bus.PlugController();
  const std::string first_plug = first.hid_sysname();
  bus.Unplug(first);
  EXPECT_TRUE(backend->ListDevices().empty());

  testing::SimulatedHidDevice& again = bus.PlugController();
  // The path alone cannot tell the two plugs apart, as the node name is reused; the HID device's
  // name can.
  EXPECT_EQ(again.devnode(), "/dev/hidraw0");
  EXPECT_NE(again.hid_sysname(), first_plug);
  std::string error;
  // A full write through the reused node shows that the new plug is reached, not just listed.
  std::unique_ptr<HidConnection> connection = backend->Open(again.devnode(), error);
  ASSERT_NE(connection, nullptr) << error;
  const std::vector<std::uint8_t> request = Pattern(65, 9);
  EXPECT_EQ(connection->Write(request.data(), request.size()), 65);
  EXPECT_EQ(again.TakeWrittenBytes(65, 5000), request);
}

}  // namespace
}  // namespace brindex
