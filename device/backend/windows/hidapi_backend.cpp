// The HID backend on Windows, over hidapi. Device-change notices come from
// the window system, which hidapi does not cover. hidapi 0.13 gives no
// report descriptor there: every device is taken as unnumbered with input
// reports of the controller's length, which is the controller's layout.

#include <hidapi.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "device/backend/utf16_text.h"
#include "device/backend/windows/hidapi_errors.h"
#include "device/backend/windows/windows_change_watcher.h"
#include "device/hid_backend.h"

namespace brindex {
namespace {

// The code given for a failed read whose code hidapi did not keep
// (ERROR_GEN_FAILURE).
constexpr unsigned long kUnknownReadError = 31;

// hidapi's texts of failures are short; this bounds one that is not.
constexpr std::size_t kMostErrorTextUnits = 4096;

std::string Utf8Text(const wchar_t* text) {
  // Stateless: a surrogate without its partner becomes U+FFFD, wherever it stands.
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QByteArray utf8 = encoder.encode(QString::fromStdU16String(WideToUtf16(text, kMostErrorTextUnits)));
  return utf8.toStdString();
}

class HidapiConnection : public HidConnection {
 public:
  explicit HidapiConnection(hid_device* device) : device_(device) {}
  ~HidapiConnection() override { hid_close(device_); }
  HidapiConnection(const HidapiConnection&) = delete;
  HidapiConnection& operator=(const HidapiConnection&) = delete;

  int Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) override {
    const int count = hid_read_timeout(device_, buffer, length, timeout_ms);
    if (count >= 0) return count;
    // hidapi keeps the system's code only in its text of the failure, taken
    // when the read failed; the last error may have changed since.
    const std::optional<unsigned long> code = HidapiErrorCode(Utf8Text(hid_error(device_)));
    error = static_cast<std::uint32_t>(code.value_or(kUnknownReadError));
    return code && ReadErrorMeansDeviceGone(*code) ? kReadDeviceGone : kReadFailed;
  }

  int Write(const std::uint8_t* data, std::size_t length) override { return hid_write(device_, data, length); }

  bool UsesNumberedReports() const override { return false; }
  std::size_t InputReportLength() const override { return kControllerInputReportLength; }

 private:
  hid_device* device_;
};

class HidapiBackend : public HidBackend {
 public:
  HidapiBackend() { hid_init(); }

  HidDeviceListing ListDevices() override {
    HidDeviceListing listing;
    std::vector<HidDeviceEntry>& entries = listing.devices;
    hid_device_info* list = hid_enumerate(0, 0);
    std::unordered_set<std::string> seen;
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
      if (info->path == nullptr || info->path[0] == '\0') continue;
      // hidapi lists an interface once per top-level collection; the layer
      // wants one object per interface.
      if (!seen.insert(info->path).second) continue;
      entries.push_back(HidDeviceEntry{info->path, WideToUtf16(info->product_string, kMaxProductUnits), {}});
    }
    hid_free_enumeration(list);
    return listing;
  }

  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override {
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
      // errno is not the system's error here; hidapi's text holds it.
      failure = DescribeHidapiOpenFailure(Utf8Text(hid_error(nullptr)));
      return nullptr;
    }
    return std::make_unique<HidapiConnection>(device);
  }

  void WatchChanges(std::function<void()> on_change) override { watcher_.Start(std::move(on_change)); }

 private:
  WindowsChangeWatcher watcher_;
};

}  // namespace

std::unique_ptr<HidBackend> MakePlatformHidBackend() { return std::make_unique<HidapiBackend>(); }

}  // namespace brindex
