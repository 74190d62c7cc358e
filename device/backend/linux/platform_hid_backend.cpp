/*
 * Builds the Linux backend, choosing the source of change notices once, at construction, by
 * whether udevd's control socket exists.
 */
#include <memory>

#include "device/hid_backend.h"
#include "device/backend/linux/hidraw_backend.h"
#include "device/backend/linux/udev_change_watcher.h"

namespace brindex {

std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidrawBackend>(std::make_unique<UdevChangeWatcher>(UdevChangeWatcher::SourceForThisSystem()));
}

}  // namespace brindex
