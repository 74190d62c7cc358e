#include "device/backend/windows/hidapi_errors.h"

#include <cstdlib>

namespace brindex {
namespace {

// The system's error codes that decide what a failure means (winerror.h).
constexpr unsigned long kFileNotFound = 2;           // ERROR_FILE_NOT_FOUND
constexpr unsigned long kPathNotFound = 3;           // ERROR_PATH_NOT_FOUND
constexpr unsigned long kAccessDenied = 5;           // ERROR_ACCESS_DENIED
constexpr unsigned long kBadCommand = 22;            // ERROR_BAD_COMMAND
constexpr unsigned long kNoSuchDevice = 433;         // ERROR_NO_SUCH_DEVICE
constexpr unsigned long kDeviceNotConnected = 1167;  // ERROR_DEVICE_NOT_CONNECTED
constexpr unsigned long kDeviceRemoved = 1617;       // ERROR_DEVICE_REMOVED

constexpr char kCodeStart[] = ": (0x";

}  // namespace

std::optional<unsigned long> HidapiErrorCode(const std::string& hidapi_text) {
  const std::size_t start = hidapi_text.find(kCodeStart);
  if (start == std::string::npos) return std::nullopt;
  const char* digits = hidapi_text.c_str() + start + sizeof kCodeStart - 1;
  char* end = nullptr;
  const unsigned long code = std::strtoul(digits, &end, 16);
  if (end == digits || *end != ')') return std::nullopt;
  return code;
}

OpenFailure DescribeHidapiOpenFailure(const std::string& hidapi_text) {
  OpenFailure failure{OpenFailure::Kind::kOther, hidapi_text};
  if (const std::optional<unsigned long> code = HidapiErrorCode(hidapi_text)) {
    if (*code == kAccessDenied) failure.kind = OpenFailure::Kind::kAccessDenied;
    if (*code == kFileNotFound || *code == kPathNotFound || *code == kDeviceNotConnected || *code == kNoSuchDevice) {
      failure.kind = OpenFailure::Kind::kGone;
    }
    const std::size_t message = hidapi_text.find(") ", hidapi_text.find(kCodeStart));
    failure.text = message == std::string::npos ? std::string() : hidapi_text.substr(message + 2);
  }
  while (!failure.text.empty() && (failure.text.back() == '.' || failure.text.back() == ' ' ||
                                   failure.text.back() == '\r' || failure.text.back() == '\n')) {
    failure.text.pop_back();
  }
  if (failure.text.empty()) failure.text = kUnknownOpenError;
  return failure;
}

// A read on a HID device that has been unplugged fails with "not connected"
// or, from the HID class driver, "bad command"; one whose device node has
// been taken down with "no such device" or "removed".
bool ReadErrorMeansDeviceGone(unsigned long code) {
  return code == kDeviceNotConnected || code == kBadCommand || code == kNoSuchDevice || code == kDeviceRemoved;
}

}  // namespace brindex
