#pragma once
// The platform's source of "the set of HID devices may have changed".

#include <functional>

namespace brindex {

class DeviceChangeWatcher {
 public:
  virtual ~DeviceChangeWatcher() = default;

  // Begins calling `on_change` on the calling thread, which runs the Qt
  // event loop. Called once.
  virtual void Start(std::function<void()> on_change) = 0;
};

}  // namespace brindex
