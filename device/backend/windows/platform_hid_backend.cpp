/*
 * Builds the Windows backend and hands it ownership of the window-based watcher that reports
 * device changes.
 */
#include <memory>

#include "device/hid_backend.h"
#include "device/backend/windows/hidapi_backend.h"
#include "device/backend/windows/windows_change_watcher.h"

namespace brindex {

std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidapiBackend>(std::make_unique<WindowsChangeWatcher>());
}

}  // namespace brindex
