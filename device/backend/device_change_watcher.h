#pragma once
// The platform's source of "the set of HID devices may have changed", and
// the part of every platform's backend that hands its notices on.

#include <functional>
#include <memory>
#include <utility>

#include "device/hid_backend.h"

namespace brindex {

class DeviceChangeWatcher {
 public:
  virtual ~DeviceChangeWatcher() = default;

  // Begins calling `on_change` on the calling thread, which runs the Qt
  // event loop. Called once.
  virtual void Start(std::function<void()> on_change) = 0;
};

// A backend whose device-change notices come from a watcher of its own (none
// gives no notices); listing and opening are the platform's.
class WatchedHidBackend : public HidBackend {
 public:
  explicit WatchedHidBackend(std::unique_ptr<DeviceChangeWatcher> watcher) : watcher_(std::move(watcher)) {}

  void WatchChanges(std::function<void()> on_change) override {
    if (watcher_) watcher_->Start(std::move(on_change));
  }

 private:
  std::unique_ptr<DeviceChangeWatcher> watcher_;
};

}  // namespace brindex
