/*
 * Scripts HID devices in memory: a bus holds one record per plug, and backends and connections
 * work on those records under the bus's single mutex. A connection keeps the record it was opened
 * on, so a later plug at the same path never reaches it. Test calls queue inputs, hold writes or
 * unplug, then wake the reads and writes blocked on the shared condition variable. Calls that
 * script a plugged device do nothing when its path is not listed, while per-device queries look up
 * the latest plug, listed or not.
 */
#include "fake_hid_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

namespace brindex::testing {

class FakeHidConnection : public HidConnection {
 public:
  // Open counts the handle, since it already holds the bus's mutex here; locking again would
  // deadlock.
  FakeHidConnection(std::shared_ptr<FakeHidBus> bus, std::shared_ptr<FakeHidBus::Plugged> plugged)
      : bus_(std::move(bus)), plugged_(std::move(plugged)) {}

  // The lock guard ends before the members are destroyed, so the mutex is still alive at unlock
  // even if this connection held the last reference to the bus.
  ~FakeHidConnection() override {
    const std::lock_guard lock(bus_->mutex_);
    --plugged_->open_handles;
  }

  int Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) override {
    std::unique_lock lock(bus_->mutex_);
    // Counted before the wait, so that InputsHandledOn can see a read that has begun but is still
    // blocked.
    ++plugged_->reads;
    plugged_->last_timeout_ms = timeout_ms;
    bus_->changed_.notify_all();
    // The wait gives up the mutex, which lets other threads queue input or unplug meanwhile. The
    // condition is tested before sleeping, so input already queued is returned even with a timeout
    // of 0.
    const bool ready = bus_->changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      return plugged_->gone || !plugged_->inputs.empty() || plugged_->stream;
    });
    if (!ready) return 0;
    // As hidraw does, reports that came before the unplug are still read.
    if (plugged_->gone && plugged_->inputs.empty()) {
      error = FakeHidBus::kGoneError;
      return kReadDeviceGone;
    }
    FakeHidBus::Input input;
    // Queued inputs go before the streamed report. The stream is copied, not used up, and does not
    // count as taken; an unplugged device never gets here with an empty queue, which is what ends
    // its stream.
    if (plugged_->inputs.empty()) {
      input.report = *plugged_->stream;
    } else {
      input = std::move(plugged_->inputs.front());
      plugged_->inputs.erase(plugged_->inputs.begin());
      ++plugged_->taken;
      plugged_->reads_at_last_take = plugged_->reads;
      bus_->changed_.notify_all();
    }
    // The failure has already left the queue and counts as taken, so it fails one read and the
    // next carries on with what follows.
    if (input.failure) {
      error = input.error;
      return -1;
    }
    // A report longer than the buffer is cut and its tail lost: 65 bytes read into 64 return 64.
    // An empty report returns 0, as a timeout does, and skips memcpy because its data pointer may
    // be null.
    const std::size_t count = std::min(length, input.report.size());
    if (count > 0) std::memcpy(buffer, input.report.data(), count);
    return static_cast<int>(count);
  }

  int Write(const std::uint8_t* data, std::size_t length) override {
    std::unique_lock lock(bus_->mutex_);
    // Set for unheld writes too, but the mutex is released only while the write really blocks, so
    // other threads see true only for a held one.
    plugged_->write_waiting = true;
    bus_->changed_.notify_all();
    bus_->changed_.wait(lock, [&] { return plugged_->gone || !plugged_->hold_writes; });
    plugged_->write_waiting = false;
    if (plugged_->gone) return -1;
    // A set write count changes only the returned number: the whole report is still recorded and
    // handed to the answerer.
    plugged_->writes.emplace_back(data, data + length);
    const int count = plugged_->write_count ? *plugged_->write_count : static_cast<int>(length);
    if (plugged_->answerer) {
      for (auto& report : plugged_->answerer(plugged_->writes.back())) {
        plugged_->inputs.push_back({std::move(report), false, 0});
      }
      bus_->changed_.notify_all();
    }
    return count;
  }

  std::string Identity() const override { return plugged_->identity; }

  bool UsesNumberedReports() const override { return plugged_->profile.numbered_reports; }
  std::size_t InputReportLength() const override { return plugged_->profile.input_report_length; }

 private:
  std::shared_ptr<FakeHidBus> bus_;
  std::shared_ptr<FakeHidBus::Plugged> plugged_;
};

class FakeHidBackend : public HidBackend {
 public:
  explicit FakeHidBackend(std::shared_ptr<FakeHidBus> bus) : bus_(std::move(bus)) {}

  // Drops the notice handler so that a later NotifyChange cannot call into an owner that is gone.
  // The bus has one handler slot, shared by its backends.
  ~FakeHidBackend() override {
    const std::lock_guard lock(bus_->mutex_);
    bus_->on_change_ = nullptr;
  }

  HidDeviceListing ListDevices() override {
    const std::lock_guard lock(bus_->mutex_);
    ++bus_->list_count_;
    if (!bus_->listing_failure_.empty()) return {{}, bus_->listing_failure_};
    HidDeviceListing listing;
    std::vector<HidDeviceEntry>& entries = listing.devices;
    entries.reserve(bus_->listed_.size());
    for (const auto& plugged : bus_->listed_) {
      entries.push_back({plugged->path, plugged->profile.product, plugged->identity});
    }
    return listing;
  }

  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override {
    std::function<void()> step;
    {
      const std::lock_guard lock(bus_->mutex_);
      // Emptied before the step runs, so the step happens once and may itself set one for the open
      // after.
      step = std::exchange(bus_->before_next_open_, nullptr);
    }
    // Runs without the mutex because the step may call the bus. The path is looked up afterwards,
    // so a device the step plugs or unplugs decides what is opened.
    if (step) step();
    const std::lock_guard lock(bus_->mutex_);
    auto plugged = bus_->Find(path);
    if (!plugged) {
      failure = {OpenFailure::Kind::kGone, "No such device"};
      return nullptr;
    }
    if (const auto refused = bus_->open_errors_.find(path); refused != bus_->open_errors_.end()) {
      failure = refused->second;
      return nullptr;
    }
    // Counted only once nothing can refuse the open; the connection's destructor takes it back.
    ++plugged->open_handles;
    return std::make_unique<FakeHidConnection>(bus_, std::move(plugged));
  }

  void WatchChanges(std::function<void()> on_change) override {
    const std::lock_guard lock(bus_->mutex_);
    bus_->on_change_ = std::move(on_change);
  }

 private:
  std::shared_ptr<FakeHidBus> bus_;
};

// The bus must already be owned by a shared_ptr, or shared_from_this fails.
std::unique_ptr<HidBackend> FakeHidBus::MakeBackend() {
  return std::make_unique<FakeHidBackend>(shared_from_this());
}

void FakeHidBus::Plug(const std::string& path, std::u16string product) {
  FakeHidDeviceProfile profile;
  profile.product = std::move(product);
  Plug(path, std::move(profile));
}

void FakeHidBus::Plug(const std::string& path, FakeHidDeviceProfile profile) {
  auto plugged = std::make_shared<Plugged>();
  plugged->path = path;
  plugged->profile = std::move(profile);
  const std::lock_guard lock(mutex_);
  // The counter covers the whole bus and never goes back: a path plugged first, unplugged and
  // plugged again goes from "plug 1" to "plug 2".
  plugged->identity = "plug " + std::to_string(++plug_count_);
  listed_.push_back(plugged);
  last_plug_[path] = std::move(plugged);
}

void FakeHidBus::AnswerWrites(const std::string& path, Answerer answer) {
  const std::lock_guard lock(mutex_);
  if (auto plugged = Find(path)) plugged->answerer = std::move(answer);
}

void FakeHidBus::AnswerLikeController(const std::string& path, std::shared_ptr<StoringController> controller) {
  AnswerWrites(path, [controller = std::move(controller)](const std::vector<std::uint8_t>& written) {
    return controller->Answer(written);
  });
}

void FakeHidBus::Unplug(const std::string& path) {
  {
    const std::lock_guard lock(mutex_);
    const auto at = std::find_if(listed_.begin(), listed_.end(), [&](const auto& p) { return p->path == path; });
    if (at == listed_.end()) return;
    (*at)->gone = true;
    // Only the listing forgets the record; last_plug_ and open connections still hold it, marked
    // gone.
    listed_.erase(at);
  }
  changed_.notify_all();
}

// Refusals are kept by path, not by plug, so they outlast a re-plug and can be set before the
// device exists.
void FakeHidBus::SetOpenError(const std::string& path, OpenFailure failure) {
  const std::lock_guard lock(mutex_);
  if (!failure.Failed()) {
    open_errors_.erase(path);
  } else {
    open_errors_[path] = std::move(failure);
  }
}

void FakeHidBus::BeforeNextOpen(std::function<void()> step) {
  const std::lock_guard lock(mutex_);
  before_next_open_ = std::move(step);
}

void FakeHidBus::QueueInput(const std::string& path, std::vector<std::uint8_t> report) {
  {
    const std::lock_guard lock(mutex_);
    if (auto plugged = Find(path)) plugged->inputs.push_back({std::move(report), false, 0});
  }
  changed_.notify_all();
}

void FakeHidBus::QueueReadError(const std::string& path, std::uint32_t error) {
  {
    const std::lock_guard lock(mutex_);
    if (auto plugged = Find(path)) plugged->inputs.push_back({{}, true, error});
  }
  changed_.notify_all();
}

void FakeHidBus::StreamInput(const std::string& path, std::vector<std::uint8_t> report) {
  {
    const std::lock_guard lock(mutex_);
    if (auto plugged = Find(path)) plugged->stream = std::move(report);
  }
  changed_.notify_all();
}

void FakeHidBus::FailListings(const std::string& reason) {
  const std::lock_guard lock(mutex_);
  listing_failure_ = reason;
}

void FakeHidBus::SetWriteCount(const std::string& path, std::optional<int> count) {
  const std::lock_guard lock(mutex_);
  if (auto plugged = Find(path)) plugged->write_count = count;
}

// Needs no wake-up, since a new hold cannot let a waiting thread go on.
void FakeHidBus::HoldWrites(const std::string& path) {
  const std::lock_guard lock(mutex_);
  if (auto plugged = Find(path)) plugged->hold_writes = true;
}

void FakeHidBus::ReleaseWrites(const std::string& path) {
  {
    const std::lock_guard lock(mutex_);
    if (auto plugged = Find(path)) plugged->hold_writes = false;
  }
  changed_.notify_all();
}

bool FakeHidBus::WaitForHeldWrite(const std::string& path, int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The path is looked up again at each check, so the wait follows the device listed there now.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    const auto plugged = Find(path);
    return plugged && plugged->write_waiting;
  });
}

std::vector<std::vector<std::uint8_t>> FakeHidBus::Writes(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  return at == last_plug_.end() ? std::vector<std::vector<std::uint8_t>>{} : at->second->writes;
}

int FakeHidBus::ReadCount(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  return at == last_plug_.end() ? 0 : at->second->reads;
}

int FakeHidBus::PendingInputs(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  return at == last_plug_.end() ? 0 : static_cast<int>(at->second->inputs.size());
}

int FakeHidBus::TakenInputs(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  return at == last_plug_.end() ? 0 : at->second->taken;
}

// Counts from the plug, not from this call: with 2 inputs already taken, waiting for 2 returns at
// once. A re-plug starts again from 0.
bool FakeHidBus::WaitForTakenInputs(const std::string& path, int count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    const auto at = last_plug_.find(path);
    return at != last_plug_.end() && at->second->taken >= count;
  });
}

bool FakeHidBus::InputsHandledOn(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  if (at == last_plug_.end()) return false;
  const Plugged& plugged = *at->second;
  // If read 1 takes the last input, both counters are 1 and this is false; once read 2 begins, 2 >
  // 1 makes it true.
  return plugged.inputs.empty() && plugged.reads > plugged.reads_at_last_take;
}

int FakeHidBus::OpenHandles(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  return at == last_plug_.end() ? 0 : at->second->open_handles;
}

int FakeHidBus::LastReadTimeout(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto at = last_plug_.find(path);
  return at == last_plug_.end() ? 0 : at->second->last_timeout_ms;
}

int FakeHidBus::ListCount() const {
  const std::lock_guard lock(mutex_);
  return list_count_;
}

void FakeHidBus::NotifyChange() {
  std::function<void()> notify;
  {
    const std::lock_guard lock(mutex_);
    // Copied out so that the handler runs unlocked; it may list devices, which takes the same
    // mutex.
    notify = on_change_;
  }
  if (notify) notify();
}

std::shared_ptr<FakeHidBus::Plugged> FakeHidBus::Find(const std::string& path) const {
  for (const auto& plugged : listed_) {
    if (plugged->path == path) return plugged;
  }
  return nullptr;
}

}  // namespace brindex::testing
