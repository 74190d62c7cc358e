#include "device/hid_device_controller.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "device/hid_device.h"
#include "device/hid_read_thread.h"
#include "device/listed_device_open.h"

namespace brindex {

namespace {
constexpr int kDefaultFollowUpDelayMs = 750;
}  // namespace

struct HidDeviceController::Impl {
  explicit Impl(HidDeviceController& owner, std::unique_ptr<HidBackend> hid_backend)
      : self(owner), backend(std::move(hid_backend)) {}

  void RunFollowUpScan();
  HidReadEvents EventsFor(HidDevice& device);

  HidDeviceController& self;
  std::unique_ptr<HidBackend> backend;
  // Declared after the backend: objects and their reading threads end first.
  std::vector<std::unique_ptr<HidDevice>> devices;
  OpenFailure open_error;
  int sleep_time_ms = HidDevice::kDefaultSleepTimeMs;
  bool scanning = false;
  QTimer follow_up;
};

HidDeviceController::HidDeviceController(std::unique_ptr<HidBackend> backend, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, std::move(backend))) {
  impl_->follow_up.setSingleShot(true);
  impl_->follow_up.setInterval(kDefaultFollowUpDelayMs);
  connect(&impl_->follow_up, &QTimer::timeout, this, [this] { impl_->RunFollowUpScan(); });
  // Watching starts before the first listing, so no device slips between.
  impl_->backend->WatchChanges([this] { HandleChangeNotice(); });
  QMetaObject::invokeMethod(this, [this] { Scan(); }, Qt::QueuedConnection);
}

HidDeviceController::~HidDeviceController() {
  impl_->follow_up.stop();
  // Tell every reading thread to stop first, so that they wind down side by
  // side instead of one slice after another.
  for (auto& device : impl_->devices) device->MarkRemoved({});
  impl_->devices.clear();
  impl_->backend.reset();
}

void HidDeviceController::SetDevThreadSleepTime(int milliseconds) {
  impl_->sleep_time_ms = std::max(1, milliseconds);
  for (auto& device : impl_->devices) device->SetSleepTimeMs({}, impl_->sleep_time_ms);
}

void HidDeviceController::SetFollowUpScanDelay(int milliseconds) {
  impl_->follow_up.setInterval(std::max(0, milliseconds));
}

void HidDeviceController::Enumerate() {
  auto& devices = impl_->devices;
  for (std::size_t index = 0; index < devices.size(); ++index) {
    HidDevice& device = *devices[index];
    if (!device.IsPluggedIn()) continue;
    if (!OnEnumerate || !OnEnumerate(device, static_cast<int>(index))) break;
  }
}

bool HidDeviceController::CheckOutByIndex(HidDevice*& place, int Idx) {
  place = nullptr;
  impl_->open_error = {};
  if (Idx < 0 || static_cast<std::size_t>(Idx) >= impl_->devices.size()) return false;
  HidDevice& device = *impl_->devices[static_cast<std::size_t>(Idx)];
  if (device.IsCheckedOut() || !device.IsPluggedIn()) return false;

  // Both handles are opened now and kept for this object alone: a write
  // later never opens by path, which by then may name another device.
  HidBackend& backend = *impl_->backend;
  OpenFailure failure;
  auto reading = OpenListedDevice(backend, device.Path(), device.Identity(), failure);
  auto writing = reading ? OpenListedDevice(backend, device.Path(), device.Identity(), failure) : nullptr;
  if (!writing) {
    // A node given to another device is no failure to show: the notice of
    // the change brings a scan that reports the removal and the arrival.
    if (failure.kind != OpenFailure::Kind::kReplaced) impl_->open_error = std::move(failure);
    return false;
  }
  device.MarkCheckedOut({}, std::move(writing),
                        std::make_unique<HidReadThread>(std::move(reading), device.SleepTimeMs(), *this,
                                                        impl_->EventsFor(device)));
  place = &device;
  return true;
}

const OpenFailure& HidDeviceController::OpenError() const { return impl_->open_error; }

int HidDeviceController::DeviceCount() const { return static_cast<int>(impl_->devices.size()); }

HidDevice& HidDeviceController::DeviceAt(int index) const {
  return *impl_->devices.at(static_cast<std::size_t>(index));
}

// An error that escapes an arrival, removal or enumeration handler ends
// that scan and goes on to the application's error handling, as from any
// other event handler; the next scan starts afresh.
void HidDeviceController::Scan() {
  auto& devices = impl_->devices;
  if (impl_->scanning) return;
  impl_->scanning = true;
  struct ScanFlag {
    bool& scanning;
    ~ScanFlag() { scanning = false; }
  } const flag{impl_->scanning};

  const HidDeviceListing listing = impl_->backend->ListDevices();
  if (listing.Failed()) {
    // Says nothing about what is plugged in: everything stays as it is, and
    // the follow-up scan tries again.
    impl_->follow_up.start();
    return;
  }
  const std::vector<HidDeviceEntry>& entries = listing.devices;
  // Path to identity: a path listed under another identity than its
  // object's names a new plug, and the object's device is gone.
  std::unordered_map<std::string_view, std::string_view> present;
  present.reserve(entries.size());
  for (const auto& entry : entries) present.emplace(entry.path, entry.identity);

  for (std::size_t index = devices.size(); index-- > 0;) {
    HidDevice& device = *devices[index];
    const auto listed = present.find(device.Path());
    if (device.IsPluggedIn() && !device.IsLost() && listed != present.end() && listed->second == device.Identity()) {
      continue;
    }
    device.MarkRemoved({});
    if (OnRemoval) OnRemoval(device);
  }
  // Lent objects stay, marked removed, until shut-down.
  std::erase_if(devices, [](const auto& device) { return !device->IsPluggedIn() && !device->IsCheckedOut(); });

  std::unordered_set<std::string_view> kept;
  kept.reserve(devices.size() + entries.size());
  for (const auto& device : devices) {
    if (device->IsPluggedIn()) kept.insert(device->Path());
  }
  for (const auto& entry : entries) {
    if (!kept.insert(entry.path).second) continue;
    devices.push_back(std::make_unique<HidDevice>(entry, impl_->sleep_time_ms));
    if (OnArrival) OnArrival(*devices.back());
  }
}

void HidDeviceController::HandleChangeNotice() {
  // Several notices in a burst share one follow-up; restarting it on each
  // would put it off for as long as the burst lasts.
  if (!impl_->follow_up.isActive()) impl_->follow_up.start();
  if (impl_->scanning) return;
  Scan();
  if (OnRescanned) OnRescanned();
}

void HidDeviceController::Impl::RunFollowUpScan() {
  if (scanning) {
    follow_up.start();
    return;
  }
  self.Scan();
  if (self.OnRescanned) self.OnRescanned();
}

HidReadEvents HidDeviceController::Impl::EventsFor(HidDevice& device) {
  HidReadEvents events;
  events.on_report = [this, &device](std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
    if (self.OnDeviceData) self.OnDeviceData(device, id, data, size);
  };
  events.on_error = [this, &device](std::uint32_t error) {
    if (self.OnDeviceDataError) self.OnDeviceDataError(device, error);
  };
  events.on_lost = [this, &device] {
    device.MarkLost({});
    self.HandleChangeNotice();
  };
  events.on_ended = [&device] { device.ReleaseEndedReading({}); };
  return events;
}

}  // namespace brindex
