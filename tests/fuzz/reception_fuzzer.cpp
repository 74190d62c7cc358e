// Arbitrary input reports, from any device, through the reception path into
// the real window: the reading thread's report-ID split, then RXData and the
// decode, then the fields. After each input every field must hold a value
// in its range, the window must show exactly what the decode made of an
// accepted report, and an ignored report must change nothing.
//
// Input layout (see make_seeds.py):
//   byte 0       bit 0 set: the device numbers its reports
//   bytes 1, 2   product string length in UTF-16 code units, little-endian
//   next         that many code units, little-endian, as far as the input reaches
//   rest         the bytes of one read, at most 4096

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "device/hid_backend.h"
#include "device/hid_device.h"
#include "device/identification.h"
#include "device/input_report.h"
#include "main_window.h"
#include "protocol/settings_conversion.h"

namespace brindex {
namespace {

constexpr std::size_t kLongestRead = 4096;

// Lists nothing and opens nothing: the harness makes its device objects itself.
class NoDevices : public HidBackend {
 public:
  HidDeviceListing ListDevices() override { return {}; }
  std::unique_ptr<HidConnection> Open(const std::string& /*path*/, OpenFailure& failure) override {
    failure = {OpenFailure::Kind::kGone, "No such device"};
    return nullptr;
  }
  void WatchChanges(std::function<void()> /*on_change*/) override {}
};

// The application and the one window that every input goes to.
struct Harness {
  int argc = 1;
  char name[16] = "fuzz";
  char* argv[2] = {name, nullptr};
  QApplication application{argc, argv};
  TMainWindow window{std::make_unique<NoDevices>()};
};

// libFuzzer calls a plain function per input: the window it fills must
// outlive the calls, so it hangs off this pointer for the whole run.
Harness* harness = nullptr;

struct FuzzInput {
  bool numbered = false;
  std::u16string product;
  std::vector<std::uint8_t> read;  // exactly the bytes read, so ASan sees any byte past them
};

FuzzInput Parse(const std::uint8_t* data, std::size_t size) {
  FuzzInput input;
  std::size_t at = 0;
  if (at < size) input.numbered = (data[at++] & 1) != 0;
  std::size_t units = 0;
  if (at + 2 <= size) {
    units = data[at] | (std::size_t{data[at + 1]} << 8);
    at += 2;
  }
  for (; units > 0 && at + 2 <= size; --units, at += 2) {
    input.product.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
  }
  // `at` never passes `size`: every step above checked its bytes.
  const std::size_t count = std::min(size - at, kLongestRead);
  input.read.assign(data + at, data + at + count);
  return input;
}

void CheckRanges(const SettingsValues& v) {
  FUZZ_CHECK(v.LEDs_all >= 1 && v.LEDs_all <= 10000);
  FUZZ_CHECK(v.Idle_LEDs >= 0 && v.Idle_LEDs <= 65535);
  FUZZ_CHECK(v.ON_time >= 1 && v.ON_time <= 300);
  FUZZ_CHECK(v.Delay_time >= 1 && v.Delay_time <= 300);
  FUZZ_CHECK(v.Sensor_time >= 0 && v.Sensor_time <= 250);
  FUZZ_CHECK(v.Photo_time >= 1 && v.Photo_time <= 1800);
  FUZZ_CHECK(v.PhotoLevel >= 0 && v.PhotoLevel <= 1000);
  FUZZ_CHECK(v.MainColorValue < (1u << 24));
  FUZZ_CHECK(v.IdleColorValue < (1u << 24));
}

// The rule on the UTF-16 text itself, apart from the 8-bit conversion that
// the link uses: the ASCII units of "Tamvero 3" in a row, nothing else.
bool NamesTheController(const std::u16string& product) {
  return product.find(u"Tamvero 3") != std::u16string::npos;
}

}  // namespace
}  // namespace brindex

// fontconfig, loaded by the toolkit's fonts, drops a few blocks of its
// caches for good; the leak check is for our code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  brindex::harness = new brindex::Harness;  // lives until the process ends
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brindex;
  const FuzzInput input = Parse(data, size);
  TMainWindow& window = harness->window;

  HidDevice device(HidDeviceEntry{"/dev/hidraw-fuzz", input.product, {}}, HidDevice::kDefaultSleepTimeMs);
  FUZZ_CHECK(device.ProductString().size() <= kMaxProductUnits);
  FUZZ_CHECK(device.ProductString() == input.product.substr(0, kMaxProductUnits));
  const bool known = IsKnownDevice(ToEightBit(device.ProductString()));
  FUZZ_CHECK(known == NamesTheController(device.ProductString()));

  const InputReport report = SplitInputReport(input.read.data(), input.read.size(), input.numbered);
  if (!input.read.empty()) {
    const std::size_t offset = static_cast<std::size_t>(report.data - input.read.data());
    FUZZ_CHECK(offset == (input.numbered ? 1u : 0u));
    FUZZ_CHECK(offset + report.size <= input.read.size());
  }

  const SettingsValues before = window.GatherSettings();
  window.RXData(device, report.id, report.data, report.size);
  const SettingsValues after = window.GatherSettings();
  CheckRanges(after);

  if (!known || report.size < kMinAnswerDataBytes) {
    FUZZ_CHECK(after == before);
  } else {
    const SettingsValues decoded = DecodeSettingsReport(report.data, report.size);
    CheckRanges(decoded);
    FUZZ_CHECK(after == decoded);
  }
  return 0;
}
