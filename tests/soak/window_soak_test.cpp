// Controllers, with and without photo sensor, and other HID devices come and
// go 10,000 times around the real window while the bound controller streams
// reports; some leave during a read, some during a write. After every event
// the lamp is on exactly when a controller is bound, and the photo controls
// are enabled exactly when that controller has a photo sensor.

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "device/hid_device.h"
#include "main_window.h"
#include "slider.h"
#include "soak_seed.h"
#include "status_lamp.h"
#include "support/event_loop.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {
namespace {

struct Product {
  std::u16string text;
  bool controller;
  bool photo_sensor;
};

const Product kProducts[] = {
    {u"Tamvero 3.1", true, true},
    {u"USB Tamvero 3.0 rev B", true, true},
    {u"Tamvero 3", true, false},
    {u"Tamvero 3x", true, false},
    {u"Keyboard", false, false},
    {u"Mouse 3.0", false, false},
    {u"", false, false},
    {u"Tamvero 2.1", false, false},
    {u"\uFF34\uFF41\uFF4D\uFF56\uFF45\uFF52\uFF4F\u3000\uFF13.1", false, false},  // fullwidth look-alike
};

constexpr std::size_t kPaths = 8;

// An answer with random settings bytes, or one too short to count, as the
// device sends it (ID first when it numbers its reports).
std::vector<std::uint8_t> RandomReport(std::mt19937& random, bool numbered) {
  std::uniform_int_distribution<int> byte(0, 255);
  const std::size_t data_bytes = random() % 4 == 0 ? 31 : 64;
  std::vector<std::uint8_t> report;
  if (numbered) report.push_back(1);
  for (std::size_t i = 0; i < data_bytes; ++i) report.push_back(static_cast<std::uint8_t>(byte(random)));
  return report;
}

class Soak {
 public:
  explicit Soak(std::uint32_t seed) : seed_(seed), random_(seed) {
    window_ = std::make_unique<TMainWindow>(bus_->MakeBackend());
    window_->HidController->SetFollowUpScanDelay(5);
    window_->show();
  }

  ~Soak() { window_.reset(); }

  // One arrival or removal, then, most of the time, the system's notice.
  void Step(int step) {
    step_ = step;
    const bool plug = plugged_.empty() || (plugged_.size() < kPaths && random_() % 2 == 0);
    if (plug) {
      Plug();
    } else {
      Unplug();
    }
    if (random_() % 4 != 0) Notice();
    // Let hand-offs, follow-up scans and painting have their turn, at
    // times with a report or two waiting from before the removal.
    if (random_() % 4 != 0) QCoreApplication::processEvents();
    if (random_() % 32 == 0) LetReportsFlow();
    if (random_() % 16 == 0 && window_->ActiveDevice() != nullptr) window_->Write_btnClick();
    CheckWindow();
    if (window_->ActiveDevice() != last_bound_ && window_->ActiveDevice() != nullptr) ++tally_.bindings;
    last_bound_ = window_->ActiveDevice();
  }

  struct Tally {
    int bindings = 0;
    int bound_removed_during_read = 0;
    int bound_removed_during_write = 0;
    int reads = 0;  // on controllers that were bound, counted at their removal
  };
  const Tally& Counts() const { return tally_; }

  void Finish() {
    Notice();
    CheckWindow();
    // A device left bound after its path was plugged again is let go once
    // its reading finds the old handle dead.
    QVERIFY2(RunEventsUntil([&] {
               return window_->ActiveDevice() == nullptr || window_->ActiveDevice() != unplugged_bound_;
             }),
             Where("a bound device whose handle died stays bound"));
    CheckWindow();
    window_.reset();
    for (std::size_t i = 0; i < kPaths; ++i) {
      QVERIFY2(bus_->OpenHandles(PathOf(i)) == 0, Where("a handle stays open after shut-down"));
    }
  }

  QByteArray Where(const char* what) const {
    return QStringLiteral("%1 (step %2; BRINDEX_SOAK_SEED=%3 repeats the run)")
        .arg(QLatin1String(what))
        .arg(step_)
        .arg(seed_)
        .toUtf8();
  }

 private:
  static std::string PathOf(std::size_t index) { return "/dev/hidraw" + std::to_string(index); }

  void Plug() {
    std::size_t index = random_() % kPaths;
    while (IsPlugged(index)) index = (index + 1) % kPaths;
    const Product& product = kProducts[random_() % std::size(kProducts)];
    FakeHidDeviceProfile profile{product.text, random_() % 3 == 0, 64};
    if (profile.numbered_reports) profile.input_report_length = 65;
    const std::string path = PathOf(index);
    bus_->SetOpenError(path, random_() % 20 == 0 ? OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"} : OpenFailure{});
    bus_->Plug(path, profile);
    bus_->StreamInput(path, RandomReport(random_, profile.numbered_reports));
    plugged_.push_back(index);
  }

  void Unplug() {
    const std::size_t at = random_() % plugged_.size();
    const std::string path = PathOf(plugged_[at]);
    plugged_.erase(plugged_.begin() + static_cast<std::ptrdiff_t>(at));
    const HidDevice* bound = window_->ActiveDevice();
    if (bound == nullptr || bound->Path() != path) {
      bus_->Unplug(path);
      return;
    }
    tally_.reads += bus_->ReadCount(path);
    if (bound != unplugged_bound_ && random_() % 3 == 0) {
      ++tally_.bound_removed_during_write;
      UnplugDuringAWrite(path);
    } else {
      // The bound controller's reading thread is in a read or waits for the
      // UI thread with a report: this removal comes during a read.
      ++tally_.bound_removed_during_read;
      bus_->Unplug(path);
    }
    unplugged_bound_ = bound;
  }

  // Hands on a few reports of the bound controller, if it streams any.
  void LetReportsFlow() {
    const HidDevice* bound = window_->ActiveDevice();
    if (bound == nullptr || bound == unplugged_bound_) return;
    const int before = bus_->ReadCount(bound->Path());
    RunEventsUntil([&] { return bus_->ReadCount(bound->Path()) >= before + 5; }, 1000);
  }

  // The write holds the UI thread until the device has gone.
  void UnplugDuringAWrite(const std::string& path) {
    bus_->HoldWrites(path);
    bool write_began = false;
    std::thread unplugger([&] {
      write_began = bus_->WaitForHeldWrite(path, 5000);
      bus_->Unplug(path);
    });
    window_->Read_btnClick();
    unplugger.join();
    QVERIFY2(write_began, Where("the read request never reached the bound device"));
  }

  bool IsPlugged(std::size_t index) const {
    return std::find(plugged_.begin(), plugged_.end(), index) != plugged_.end();
  }
  bool IsPlugged(const std::string& path) const {
    return std::any_of(plugged_.begin(), plugged_.end(), [&](std::size_t index) { return PathOf(index) == path; });
  }

  // After the notice the bound device is one that is plugged in, unless its
  // path has been plugged again by then: a scan cannot tell that apart, only
  // the failing reads on the old handle can, a little later.
  void Notice() {
    bus_->NotifyChange();
    const HidDevice* bound = window_->ActiveDevice();
    if (bound == nullptr) return;
    QVERIFY2(IsController(bound->ProductString()), Where("a device that is no controller is bound"));
    QVERIFY2(bound->IsPluggedIn(), Where("the bound device counts as removed"));
    if (bound == unplugged_bound_) {
      QVERIFY2(IsPlugged(bound->Path()), Where("the bound device has been unplugged, its path is free"));
    }
  }

  void CheckWindow() {
    const HidDevice* bound = window_->ActiveDevice();
    QVERIFY2(window_->Device_status_LED->Status() == (bound != nullptr), Where("lamp and binding disagree"));
    const bool photo = bound != nullptr && ProductOf(bound->ProductString()).photo_sensor;
    QVERIFY2(window_->PhotoLevel->isEnabled() == photo, Where("PhotoLevel does not follow the bound device"));
    QVERIFY2(window_->PhotoLabel->isEnabled() == photo, Where("PhotoLabel does not follow the bound device"));
  }

  static const Product& ProductOf(const std::u16string& text) {
    return *std::find_if(std::begin(kProducts), std::end(kProducts), [&](const Product& p) { return p.text == text; });
  }
  static bool IsController(const std::u16string& text) { return ProductOf(text).controller; }

  const std::uint32_t seed_;
  std::mt19937 random_;
  int step_ = 0;
  std::shared_ptr<FakeHidBus> bus_ = std::make_shared<FakeHidBus>();
  std::unique_ptr<TMainWindow> window_;
  std::vector<std::size_t> plugged_;  // indexes of the paths plugged now
  // The device bound when its path was last unplugged while bound.
  const HidDevice* unplugged_bound_ = nullptr;
  const HidDevice* last_bound_ = nullptr;
  Tally tally_;
};

}  // namespace

class WindowSoakTest : public QObject {
  Q_OBJECT

 private slots:
  void ArrivalsAndRemovalsWhileReportsStream() {
    const std::uint32_t seed = SoakSeed();
    const int events = SoakCount("BRINDEX_SOAK_EVENTS", 10000);
    qInfo("soak seed %u, %d arrivals and removals", seed, events);
    Soak soak(seed);
    for (int step = 0; step < events; ++step) {
      soak.Step(step);
      if (QTest::currentTestFailed()) return;
    }
    soak.Finish();
    const auto& counts = soak.Counts();
    qInfo("%d bindings; bound controller removed %d times during a read, %d during a write; %d reads",
          counts.bindings, counts.bound_removed_during_read, counts.bound_removed_during_write, counts.reads);
    QVERIFY(counts.bound_removed_during_write > 0 && counts.bound_removed_during_read > 0);
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::WindowSoakTest)
#include "window_soak_test.moc"
