/*
 * Assembles the Linux backend from hidapi access, a udev watcher for changes and a hidraw report
 * descriptor reader.
 */
#include <memory>

#include "device/hid_backend.h"
#include "device/hidapi_backend.h"
#include "device/hidraw_descriptor_reader.h"
#include "device/udev_change_watcher.h"

namespace brindex {

std::unique_ptr<HidBackend> MakePlatformHidBackend() {
  return std::make_unique<HidapiBackend>(std::make_unique<UdevChangeWatcher>(), ReadHidrawReportDescriptor);
}

}  // namespace brindex
