#include <memory>

#include "device/hid_backend.h"
#include "device/backend/hidapi_backend.h"
#include "device/backend/hidraw_descriptor_reader.h"
#include "device/backend/hidraw_device_lister.h"
#include "device/backend/hidraw_identity.h"
#include "device/backend/udev_change_watcher.h"

namespace brindex {

// hidapi 0.13's own listing crashes when a device goes while it is being
// listed: the listing is ours; opening, reading and writing stay hidapi's.
std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidapiBackend>(std::make_unique<UdevChangeWatcher>(), ReadHidrawReportDescriptor,
                                         ReadHidrawIdentity, ListHidrawDevices);
}

}  // namespace brindex
