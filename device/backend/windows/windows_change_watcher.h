#pragma once
// Device-change notices on Windows: WM_DEVICECHANGE for the HID interface
// class, registered on a message-only window of the thread that runs the
// Qt event loop.

#include <QObject>

#include <functional>

struct HWND__;  // HWND, without pulling <windows.h> into every includer

namespace brindex {

class WindowsChangeWatcher {
 public:
  WindowsChangeWatcher() = default;
  ~WindowsChangeWatcher();
  WindowsChangeWatcher(const WindowsChangeWatcher&) = delete;
  WindowsChangeWatcher& operator=(const WindowsChangeWatcher&) = delete;

  // Begins calling `on_change` on the calling thread, which runs the Qt
  // event loop, once for each burst of HID arrivals and removals. Called once.
  void Start(std::function<void()> on_change);

  // The message-only window that receives the notices; null before Start
  // or when it could not be created.
  HWND__* Window() const { return window_; }

  // Called by the window procedure for each WM_DEVICECHANGE.
  void HandleDeviceChange(unsigned long long event, const void* broadcast);

 private:
  HWND__* window_ = nullptr;
  void* registration_ = nullptr;  // HDEVNOTIFY
  std::function<void()> on_change_;
  bool notice_pending_ = false;
  // Owns the queued notices, so that none runs after the watcher is gone.
  QObject queue_context_;
};

}  // namespace brindex
