// The real Linux backend (libudev, the kernel's hidraw interface) against
// simulated devices.

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "device/hid_backend.h"
#include "simulated_controller.h"

namespace brindex {
namespace {

using testing::SimulatedHidBus;

std::vector<std::uint8_t> Pattern(std::size_t length, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(first + 7 * i);
  return bytes;
}

// Descriptors open on files and devices; sockets, which umockdev opens and
// closes on threads of its own, are left out.
std::size_t OpenFileCount() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind("/", 0) == 0 && target.rfind("/proc/", 0) != 0) ++count;
  }
  return count;
}

class HidrawBackendTest : public ::testing::Test {
 protected:
  SimulatedHidBus bus;
  std::unique_ptr<HidBackend> backend = MakePlatformHidBackend();
};

TEST_F(HidrawBackendTest, ListsEveryHidDeviceWithItsProductString) {
  EXPECT_TRUE(backend->ListDevices().devices.empty());
  bus.PlugOtherDevice();
  bus.PlugController("Tamvero 3.1");

  const HidDeviceListing listing = backend->ListDevices();
  EXPECT_FALSE(listing.Failed()) << listing.failure;
  const std::vector<HidDeviceEntry>& devices = listing.devices;
  ASSERT_EQ(devices.size(), 2u);
  std::vector<std::pair<std::string, std::u16string>> seen;
  for (const HidDeviceEntry& entry : devices) seen.emplace_back(entry.path, entry.product);
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<std::string, std::u16string>{"/dev/hidraw0", u"USB Optical Mouse"}),
            seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<std::string, std::u16string>{"/dev/hidraw1", u"Tamvero 3.1"}),
            seen.end());
}

// The kernel's name of the HID device tells two plugs on one node apart,
// both in the listing and on a handle, which names the device it is open on
// whatever the node names by now.
TEST_F(HidrawBackendTest, EachPlugOnANodeHasAnIdentityOfItsOwn) {
  testing::SimulatedHidDevice& controller = bus.PlugController("Tamvero 3.1");
  const std::string node = controller.devnode();
  const std::string first = controller.hid_sysname();
  std::vector<HidDeviceEntry> devices = backend->ListDevices().devices;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].identity, first);
  OpenFailure error;
  std::unique_ptr<HidConnection> on_controller = backend->Open(node, error);
  ASSERT_NE(on_controller, nullptr) << error.text;
  EXPECT_EQ(on_controller->Identity(), first);
  on_controller.reset();

  bus.Unplug(controller);
  testing::SimulatedHidDevice& mouse = bus.PlugOtherDevice();
  ASSERT_EQ(mouse.devnode(), node);
  devices = backend->ListDevices().devices;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].identity, mouse.hid_sysname());
  EXPECT_NE(devices[0].identity, first);
  std::unique_ptr<HidConnection> on_mouse = backend->Open(node, error);
  ASSERT_NE(on_mouse, nullptr) << error.text;
  EXPECT_EQ(on_mouse->Identity(), mouse.hid_sysname());
}

TEST_F(HidrawBackendTest, WritesTheWholeOutputReportAndReadsAnInputReportWhole) {
  testing::SimulatedHidDevice& controller = bus.PlugController();
  OpenFailure error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;
  EXPECT_FALSE(connection->UsesNumberedReports());
  EXPECT_EQ(connection->InputReportLength(), 64u);

  std::vector<std::uint8_t> request = Pattern(65, 0);
  request[1] = 0x72;
  EXPECT_EQ(connection->Write(request.data(), request.size()), 65);
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), request);
  EXPECT_FALSE(controller.HasUnreadWrites());

  const std::vector<std::uint8_t> answer = Pattern(64, 0x72);
  controller.InjectInputReport(answer);
  std::vector<std::uint8_t> buffer(connection->InputReportLength(), 0xEE);
  std::uint32_t read_error = 0;
  ASSERT_EQ(connection->Read(buffer.data(), buffer.size(), 5000, read_error), 64);
  EXPECT_EQ(buffer, answer);
  EXPECT_EQ(connection->Read(buffer.data(), buffer.size(), 0, read_error), 0) << "nothing more was sent";
}

TEST_F(HidrawBackendTest, NumberedReportsCarryTheirIdFirst) {
  testing::SimulatedHidDevice& controller = bus.PlugController("Tamvero 3.1", true);
  OpenFailure error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;
  EXPECT_TRUE(connection->UsesNumberedReports());
  ASSERT_EQ(connection->InputReportLength(), 65u);

  std::vector<std::uint8_t> report = Pattern(65, 3);
  report[0] = 1;
  controller.InjectInputReport(report);
  std::vector<std::uint8_t> buffer(65);
  std::uint32_t read_error = 0;
  ASSERT_EQ(connection->Read(buffer.data(), buffer.size(), 5000, read_error), 65);
  EXPECT_EQ(buffer, report);
}

TEST_F(HidrawBackendTest, AnUnusableDescriptorFallsBackToTheControllersLayout) {
  testing::SimulatedDeviceTraits traits;
  traits.report_descriptor = {0x85, 0x01, 0x75};  // cut off inside an item
  testing::SimulatedHidDevice& controller = bus.Plug(traits);
  OpenFailure error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;
  EXPECT_FALSE(connection->UsesNumberedReports());
  EXPECT_EQ(connection->InputReportLength(), 64u);
}

TEST_F(HidrawBackendTest, UnplugEndsAPendingReadWithAnErrorAndWritesFail) {
  testing::SimulatedHidDevice& controller = bus.PlugController();
  OpenFailure error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;

  int result = 0;
  std::uint32_t read_error = 0;
  // Reads in slices, as the reading thread does, until something ends the
  // read: only the hang-up can. (A read without a time limit that starts
  // after the simulated hang-up sees the pty's end of file instead, which a
  // real hidraw node never gives.)
  std::thread reader([&] {
    std::vector<std::uint8_t> buffer(64);
    for (int slice = 0; slice < 200 && result == 0; ++slice) {
      result = connection->Read(buffer.data(), buffer.size(), 50, read_error);
    }
  });
  bus.Unplug(controller);
  reader.join();
  EXPECT_EQ(result, kReadDeviceGone);
  EXPECT_NE(read_error, 0u);

  const std::vector<std::uint8_t> request(65, 0);
  EXPECT_EQ(connection->Write(request.data(), request.size()), -1);
}

TEST_F(HidrawBackendTest, AnUnopenableControllerIsListedButFailsToOpenWithTheSystemsReason) {
  testing::SimulatedHidDevice& controller = bus.PlugUnopenableController();
  const std::vector<HidDeviceEntry> devices = backend->ListDevices().devices;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].product, u"Tamvero 3.1");

  OpenFailure error;
  EXPECT_EQ(backend->Open(controller.devnode(), error), nullptr);
  EXPECT_EQ(error.text, std::strerror(ENOENT));
  EXPECT_EQ(error.kind, OpenFailure::Kind::kGone);

  // Once its node is ready, the same device opens.
  bus.MakeOpenable(controller);
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;
  const std::vector<std::uint8_t> request = Pattern(65, 1);
  EXPECT_EQ(connection->Write(request.data(), request.size()), 65);
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), request);
}

// A node that does not answer the hidraw descriptor-size request is no
// usable device: a device unplugged between open() and that request (the
// kernel says ENODEV), or a path that names no hidraw node at all.
TEST_F(HidrawBackendTest, ANodeThatAnswersNoHidrawRequestFailsToOpenWithTheSystemsReason) {
  testing::SimulatedDeviceTraits gone;
  gone.descriptor_size_error = ENODEV;
  const std::string gone_node = bus.Plug(gone).devnode();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string plain_file = folder.filePath(QStringLiteral("hidraw0")).toStdString();
  std::ofstream(plain_file) << "not a device";

  struct Case {
    std::string path;
    int reason;
    OpenFailure::Kind kind;
  };
  const std::size_t files_before = OpenFileCount();
  for (const Case& item :
       {Case{gone_node, ENODEV, OpenFailure::Kind::kGone}, Case{plain_file, ENOTTY, OpenFailure::Kind::kOther}}) {
    SCOPED_TRACE(item.path);
    for (int attempt = 0; attempt < 20; ++attempt) {
      OpenFailure error;
      EXPECT_EQ(backend->Open(item.path, error), nullptr);
      EXPECT_EQ(error.text, std::strerror(item.reason));
      EXPECT_EQ(error.kind, item.kind);
    }
  }
  EXPECT_EQ(OpenFileCount(), files_before) << "a failed open left its descriptor open";
}

// Whether access was refused is the system's error code, not its wording
// (which follows the user's language): a node this user may not open.
TEST_F(HidrawBackendTest, ARefusedOpenIsOfTheKindAccessDenied) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string node = folder.filePath(QStringLiteral("hidraw9")).toStdString();
  std::ofstream(node) << "";
  ASSERT_EQ(chmod(node.c_str(), 0600), 0);
  ASSERT_EQ(chmod(folder.path().toLocal8Bit().constData(), 0755), 0);
  // Opened by a user who is not the node's owner: root may open anything,
  // so a child gives up root first.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    OpenFailure failure;
    const bool opened = backend->Open(node, failure) != nullptr;
    _exit(opened ? 91 : failure.kind == OpenFailure::Kind::kAccessDenied && failure.text == std::strerror(EACCES) ? 0 : 92);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "90: could not drop root, 91: opened, 92: another kind or text";
}

// A signal that lands on the reading thread while it waits says nothing
// about the device: the read goes on and the report still arrives whole.
TEST_F(HidrawBackendTest, ASignalDuringAReadIsNoError) {
  testing::SimulatedHidDevice& controller = bus.PlugController();
  OpenFailure error;
  std::unique_ptr<HidConnection> connection = backend->Open(controller.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;

  struct sigaction wake{};
  wake.sa_handler = [](int) {};
  sigemptyset(&wake.sa_mask);
  struct sigaction previous{};
  ASSERT_EQ(sigaction(SIGUSR1, &wake, &previous), 0);

  std::atomic<int> interrupted{0};
  std::atomic<bool> done{false};
  int result = 0;
  std::vector<std::uint8_t> received(64);
  std::thread reader([&] {
    std::uint32_t read_error = 0;
    // A minute without input cannot pass here: each 0 is a signal.
    while ((result = connection->Read(received.data(), received.size(), 60'000, read_error)) == 0) ++interrupted;
    done = true;
  });
  for (int sent = 0; sent < 100'000 && interrupted < 3 && !done; ++sent) {
    pthread_kill(reader.native_handle(), SIGUSR1);
    poll(nullptr, 0, 1);
  }
  const std::vector<std::uint8_t> report = Pattern(64, 0x40);
  controller.InjectInputReport(report);
  reader.join();
  sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_GE(interrupted.load(), 3);
  ASSERT_EQ(result, 64);
  EXPECT_EQ(received, report);
}

TEST_F(HidrawBackendTest, ARePluggedNodeWorksAndTellsThePlugsApart) {
  testing::SimulatedHidDevice& first = bus.PlugController();
  const std::string first_plug = first.hid_sysname();
  bus.Unplug(first);
  EXPECT_TRUE(backend->ListDevices().devices.empty());

  testing::SimulatedHidDevice& again = bus.PlugController();
  EXPECT_EQ(again.devnode(), "/dev/hidraw0");
  EXPECT_NE(again.hid_sysname(), first_plug);
  OpenFailure error;
  std::unique_ptr<HidConnection> connection = backend->Open(again.devnode(), error);
  ASSERT_NE(connection, nullptr) << error.text;
  const std::vector<std::uint8_t> request = Pattern(65, 9);
  EXPECT_EQ(connection->Write(request.data(), request.size()), 65);
  EXPECT_EQ(again.TakeWrittenBytes(65, 5000), request);
}

}  // namespace
}  // namespace brindex
