#pragma once
// Device-change notices on Windows: WM_DEVICECHANGE for the HID interface
// class, registered on a message-only window and caught by a native event
// filter in the Qt event loop.

#include <QAbstractNativeEventFilter>

#include <functional>

#include "device/device_change_watcher.h"

namespace brindex {

class WindowsChangeWatcher : public DeviceChangeWatcher, public QAbstractNativeEventFilter {
 public:
  WindowsChangeWatcher() = default;
  ~WindowsChangeWatcher() override;
  WindowsChangeWatcher(const WindowsChangeWatcher&) = delete;
  WindowsChangeWatcher& operator=(const WindowsChangeWatcher&) = delete;

  void Start(std::function<void()> on_change) override;
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  void* window_ = nullptr;        // HWND of the message-only window
  void* registration_ = nullptr;  // HDEVNOTIFY
  std::function<void()> on_change_;
};

}  // namespace brindex
