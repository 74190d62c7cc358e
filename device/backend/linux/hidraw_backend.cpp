// The HID backend on Linux: the kernel's hidraw interface, used directly.
// Devices are listed through libudev and their nodes opened, read and
// written with the kernel's own calls; each open handle asks its device for
// its report descriptor and identity. Device-change notices come from a
// libudev monitor.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "device/backend/linux/hidraw_connection.h"
#include "device/backend/linux/hidraw_device_lister.h"
#include "device/backend/linux/udev_change_watcher.h"
#include "device/hid_backend.h"

namespace brindex {
namespace {

class HidrawBackend : public HidBackend {
 public:
  HidDeviceListing ListDevices() override { return ListHidrawDevices(); }

  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override {
    return HidrawConnection::Open(path, failure);
  }

  void WatchChanges(std::function<void()> on_change) override { watcher_.Start(std::move(on_change)); }

 private:
  UdevChangeWatcher watcher_{UdevChangeWatcher::SourceForThisSystem()};
};

}  // namespace

std::unique_ptr<HidBackend> MakePlatformHidBackend() { return std::make_unique<HidrawBackend>(); }

}  // namespace brindex
