#include "device/backend/windows/windows_change_watcher.h"

#include <windows.h>
#include <dbt.h>

#include <QMetaObject>

namespace brindex {
namespace {

// The HID device interface class, {4D1E55B2-F16F-11CF-88CB-001111000030}.
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr wchar_t kWindowClassName[] = L"BrindexDeviceChangeWindow";

// The system sends WM_DEVICECHANGE straight to the window procedure (it is
// never posted), so the notice has to be caught here and not in the event
// loop's native event filter.
LRESULT CALLBACK DeviceChangeWindowProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == WM_DEVICECHANGE) {
    auto* watcher = reinterpret_cast<WindowsChangeWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (watcher != nullptr) watcher->HandleDeviceChange(w_param, reinterpret_cast<const void*>(l_param));
    return TRUE;
  }
  return DefWindowProcW(window, message, w_param, l_param);
}

bool IsHidInterface(const void* broadcast) {
  const auto* header = static_cast<const DEV_BROADCAST_HDR*>(broadcast);
  if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
  const auto* device_interface = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(broadcast);
  return IsEqualGUID(device_interface->dbcc_classguid, kHidInterfaceClass) != 0;
}

}  // namespace

WindowsChangeWatcher::~WindowsChangeWatcher() {
  if (registration_ != nullptr) UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(registration_));
  if (window_ != nullptr) DestroyWindow(window_);
}

void WindowsChangeWatcher::Start(std::function<void()> on_change) {
  if (window_ != nullptr) return;
  on_change_ = std::move(on_change);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DeviceChangeWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClassName;
  RegisterClassExW(&window_class);  // fails harmlessly when already registered
  HWND window = CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
  if (window == nullptr) return;
  window_ = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = kHidInterfaceClass;
  registration_ = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void WindowsChangeWatcher::HandleDeviceChange(unsigned long long event, const void* broadcast) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
  if (!IsHidInterface(broadcast) || !on_change_ || notice_pending_) return;
  // The sender waits while the window procedure runs; the scan runs from the
  // event loop instead, once for a burst of notices (one per interface).
  notice_pending_ = true;
  QMetaObject::invokeMethod(
      &queue_context_,
      [this] {
        notice_pending_ = false;
        on_change_();
      },
      Qt::QueuedConnection);
}

}  // namespace brindex
