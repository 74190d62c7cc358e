/*
 * Start() creates a hidden window, registers it for HID interface events and installs the event
 * filter, which calls `on_change_` for arrivals and completed removals. The destructor undoes
 * these steps in reverse order.
 */
#include "device/windows_change_watcher.h"

#include <windows.h>
#include <dbt.h>

#include <QCoreApplication>

namespace brindex {
namespace {

// The HID device interface class, {4D1E55B2-F16F-11CF-88CB-001111000030}.
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr wchar_t kWindowClassName[] = L"BrindexDeviceChangeWindow";

}  // namespace

WindowsChangeWatcher::~WindowsChangeWatcher() {
  // The application object may already be gone at shut-down, hence the null test.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  if (registration_ != nullptr) UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(registration_));
  if (window_ != nullptr) DestroyWindow(static_cast<HWND>(window_));
}

void WindowsChangeWatcher::Start(std::function<void()> on_change) {
  // A second call keeps the first callback; after a failed window creation `window_` is still
  // null, so Start() can be tried again.
  if (window_ != nullptr) return;
  on_change_ = std::move(on_change);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClassName;
  RegisterClassExW(&window_class);  // fails harmlessly when already registered
  // A message-only window receives no broadcast messages, which is why it is registered for device
  // events explicitly below.
  HWND window = CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
  if (window == nullptr) return;
  window_ = window;

  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  // Limits the notices to HID interfaces, so other device classes cause no scans.
  filter.dbcc_classguid = kHidInterfaceClass;
  registration_ = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

bool WindowsChangeWatcher::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
  if (event_type != "windows_generic_MSG" && event_type != "windows_dispatcher_MSG") return false;
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg->hwnd != static_cast<HWND>(window_) || msg->message != WM_DEVICECHANGE) return false;
  // Other WM_DEVICECHANGE events, such as a removal query, do not reach the callback.
  if ((msg->wParam == DBT_DEVICEARRIVAL || msg->wParam == DBT_DEVICEREMOVECOMPLETE) && on_change_) on_change_();
  // False lets the message go on to its normal handling, even after the callback has run.
  return false;
}

}  // namespace brindex
