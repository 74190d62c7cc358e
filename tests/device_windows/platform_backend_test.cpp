// The program's own HID backend on Windows: hidapi's Windows backend starts
// (also where cfgmgr32 lacks CM_Get_Device_Interface_PropertyW, as under
// wine), lists devices, and a device-change notice to the backend's window
// makes the access layer scan again.

#include <windows.h>
#include <dbt.h>
#include <hidapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "device/hid_backend.h"
#include "device/hid_device_controller.h"
#include "support/event_loop.h"

namespace brindex {
namespace {

constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

TEST(HidapiWindows, StartsAndEnumerates) {
  ASSERT_EQ(hid_init(), 0) << "hid_init failed";
  hid_device_info* list = hid_enumerate(0, 0);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    EXPECT_NE(info->path, nullptr);
  }
  hid_free_enumeration(list);
}

TEST(PlatformHidBackend, ListsDevicesWithPaths) {
  const std::unique_ptr<HidBackend> backend = MakePlatformHidBackend();
  for (const HidDeviceEntry& entry : backend->ListDevices().devices) EXPECT_FALSE(entry.path.empty());
}

TEST(PlatformHidBackend, OpeningAPathThatIsNoDeviceGivesTheReason) {
  const std::unique_ptr<HidBackend> backend = MakePlatformHidBackend();
  OpenFailure failure;
  EXPECT_EQ(backend->Open(R"(\\?\hid#vid_0000&pid_0000#0&0&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030})", failure),
            nullptr);
  // The system's message alone, without hidapi's operation name and code.
  const std::string& error = failure.text;
  EXPECT_NE(error, "The device cannot be opened");
  EXPECT_EQ(error.find("open_device"), std::string::npos) << error;
  EXPECT_EQ(error.find("(0x"), std::string::npos) << error;
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(failure.Failed());
  EXPECT_NE(failure.kind, OpenFailure::Kind::kAccessDenied) << error;
}

// Message-only windows of that class made by this process. Windows of every
// process in the session are found by class, and other test processes run
// alongside this one: a notice sent to theirs would rescan there.
std::vector<HWND> OwnDeviceChangeWindows() {
  std::vector<HWND> windows;
  HWND window = nullptr;
  while ((window = FindWindowExW(HWND_MESSAGE, window, L"BrindexDeviceChangeWindow", nullptr)) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) windows.push_back(window);
  }
  return windows;
}

TEST(PlatformHidBackend, DeviceChangeNoticeMakesTheAccessLayerScanAgain) {
  HidDeviceController controller(MakePlatformHidBackend());
  controller.SetFollowUpScanDelay(60'000);
  int rescans = 0;
  controller.OnRescanned = [&rescans] { ++rescans; };

  const std::vector<HWND> windows = OwnDeviceChangeWindows();
  ASSERT_EQ(windows.size(), 1u) << "the backend should make exactly one device-change window";
  HWND window = windows.front();
  DEV_BROADCAST_DEVICEINTERFACE_W broadcast{};
  broadcast.dbcc_size = sizeof(broadcast);
  broadcast.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  broadcast.dbcc_classguid = kHidInterfaceClass;
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&broadcast));
  EXPECT_TRUE(testing::RunEventsUntil([&rescans] { return rescans == 1; }));
}

}  // namespace
}  // namespace brindex
