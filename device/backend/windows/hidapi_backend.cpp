/*
 * Lists HID interfaces through hidapi and opens them as connections that read and write reports.
 * ListDevices supplies the paths that Open takes, and a successful Open hands the raw handle to a
 * HidapiConnection, which closes it when destroyed. Failures of both opening and reading pass
 * through Utf8Text, so that the system's code can be parsed out of hidapi's wide error text.
 */
#include "device/backend/windows/hidapi_backend.h"

#include <hidapi.h>

#include <optional>
#include <unordered_set>
#include <utility>

#include "device/backend/utf16_text.h"
#include "device/backend/windows/hidapi_errors.h"

namespace brindex {
namespace {

// The code given for a failed read whose code hidapi did not keep
// (ERROR_GEN_FAILURE).
constexpr unsigned long kUnknownReadError = 31;

std::string Utf8Text(const wchar_t* text);

// Sole owner of the hidapi handle; copying is deleted because a second copy would close the same
// handle again.
class HidapiConnection : public HidConnection {
 public:
  explicit HidapiConnection(hid_device* device) : device_(device) {}
  ~HidapiConnection() override { hid_close(device_); }
  HidapiConnection(const HidapiConnection&) = delete;
  HidapiConnection& operator=(const HidapiConnection&) = delete;

  int Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) override {
    const int count = hid_read_timeout(device_, buffer, length, timeout_ms);
    // Zero is a time-out and passes through as it is; only negative counts go on to the error
    // text.
    if (count >= 0) return count;
    // hidapi keeps the system's code only in its text of the failure, taken
    // when the read failed; the last error may have changed since.
    const std::optional<unsigned long> code = HidapiErrorCode(Utf8Text(hid_error(device_)));
    error = static_cast<std::uint32_t>(code.value_or(kUnknownReadError));
    // A text without a code counts as a failure that may pass, with 31 in `error`. Code 1167, for
    // example, gives kReadDeviceGone instead.
    return code && ReadErrorMeansDeviceGone(*code) ? kReadDeviceGone : kReadFailed;
  }

  int Write(const std::uint8_t* data, std::size_t length) override { return hid_write(device_, data, length); }

  bool UsesNumberedReports() const override { return false; }
  std::size_t InputReportLength() const override { return kControllerInputReportLength; }

 private:
  hid_device* device_;
};

// Null gives an empty string, in which HidapiErrorCode then finds no code.
std::string Utf8Text(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  const std::u16string units = WideToUtf16(text, 4096);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t code_point = units[i];
    if (code_point >= 0xD800 && code_point <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The increment of `i` consumes
      // the low half, which the loop would otherwise meet again as a lone surrogate.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form, so U+FFFD stands in.
      code_point = 0xFFFD;
    }
    if (code_point < 0x80) {
      out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }
  return out;
}

}  // namespace

HidapiBackend::HidapiBackend(std::unique_ptr<DeviceChangeWatcher> watcher) : WatchedHidBackend(std::move(watcher)) {
  hid_init();
}

HidDeviceListing HidapiBackend::ListDevices() {
  HidDeviceListing listing;
  std::vector<HidDeviceEntry>& entries = listing.devices;
  hid_device_info* list = hid_enumerate(0, 0);
  std::unordered_set<std::string> seen;
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    // An entry without a path could not be opened, and a null one must not reach the std::string
    // built for `seen`.
    if (info->path == nullptr || info->path[0] == '\0') continue;
    // hidapi lists an interface once per top-level collection; the layer
    // wants one object per interface.
    if (!seen.insert(info->path).second) continue;
    // The identity stays empty, so the path alone names the device.
    entries.push_back(HidDeviceEntry{info->path, WideToUtf16(info->product_string, kMaxProductUnits), {}});
  }
  // The entries hold their own strings by now; `info` and its fields are invalid after this call.
  hid_free_enumeration(list);
  return listing;
}

// With no handle to ask after a failed open, the reason comes from hidapi's global error, read
// before any other hidapi call can replace it.
std::unique_ptr<HidConnection> HidapiBackend::Open(const std::string& path, OpenFailure& failure) {
  hid_device* device = hid_open_path(path.c_str());
  if (device == nullptr) {
    // errno is not the system's error here; hidapi's text holds it.
    failure = DescribeHidapiOpenFailure(Utf8Text(hid_error(nullptr)));
    return nullptr;
  }
  return std::make_unique<HidapiConnection>(device);
}

}  // namespace brindex
