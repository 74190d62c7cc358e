#include <memory>

#include "device/hid_backend.h"
#include "device/backend/hidapi_backend.h"
#include "device/backend/timer_change_watcher.h"

namespace brindex {

// hidapi 0.13 gives no report descriptor here: every device is taken as
// unnumbered with 64-byte input reports, which is the controller's layout.
std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidapiBackend>(std::make_unique<TimerChangeWatcher>(), nullptr);
}

}  // namespace brindex
