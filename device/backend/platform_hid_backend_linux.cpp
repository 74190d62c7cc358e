#include <memory>

#include "device/hid_backend.h"
#include "device/backend/hidapi_backend.h"
#include "device/backend/hidraw_descriptor_reader.h"
#include "device/backend/hidraw_identity.h"
#include "device/backend/udev_change_watcher.h"

namespace brindex {

std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidapiBackend>(std::make_unique<UdevChangeWatcher>(), ReadHidrawReportDescriptor,
                                         ReadHidrawIdentity);
}

}  // namespace brindex
