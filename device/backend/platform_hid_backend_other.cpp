/*
 * Builds the hidapi backend with a timer-based change watcher and no hidraw helpers passed in.
 */
#include <memory>

#include "device/hid_backend.h"
#include "device/backend/hidapi_backend.h"
#include "device/backend/timer_change_watcher.h"

namespace brindex {

std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidapiBackend>(std::make_unique<TimerChangeWatcher>());
}

}  // namespace brindex
