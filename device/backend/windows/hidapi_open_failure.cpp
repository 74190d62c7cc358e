/*
 * Sorts hidapi's message for a failed open into a failure kind by the hexadecimal code in it, then
 * cuts it down to the system's own words. The kind starts as other and the text as the whole
 * message, so input without a readable code keeps both, apart from trailing dots, blanks and line
 * ends.
 */
#include "device/backend/windows/hidapi_open_failure.h"

#include <cstdlib>
#include <optional>

namespace brindex {
namespace {

// The system's error codes that decide the kind (winerror.h).
constexpr unsigned long kAccessDenied = 5;             // ERROR_ACCESS_DENIED
constexpr unsigned long kFileNotFound = 2;             // ERROR_FILE_NOT_FOUND
constexpr unsigned long kPathNotFound = 3;             // ERROR_PATH_NOT_FOUND
constexpr unsigned long kDeviceNotConnected = 1167;    // ERROR_DEVICE_NOT_CONNECTED
constexpr unsigned long kNoSuchDevice = 433;           // ERROR_NO_SUCH_DEVICE

constexpr char kCodeStart[] = ": (0x";

std::optional<unsigned long> CodeIn(const std::string& text, std::size_t start) {
  // sizeof counts the closing NUL, so this skips the marker's five characters and lands on the
  // first digit.
  const std::size_t digits = start + sizeof kCodeStart - 1;
  char* end = nullptr;
  const unsigned long code = std::strtoul(text.c_str() + digits, &end, 16);
  // At least one digit must be read and a parenthesis must follow: "48F)" gives 1167, which is
  // kDeviceNotConnected.
  if (end == text.c_str() + digits || *end != ')') return std::nullopt;
  return code;
}

}  // namespace

OpenFailure DescribeHidapiOpenFailure(const std::string& hidapi_text) {
  OpenFailure failure{OpenFailure::Kind::kOther, hidapi_text};
  const std::size_t start = hidapi_text.find(kCodeStart);
  if (start != std::string::npos) {
    if (const std::optional<unsigned long> code = CodeIn(hidapi_text, start)) {
      if (*code == kAccessDenied) failure.kind = OpenFailure::Kind::kAccessDenied;
      if (*code == kFileNotFound || *code == kPathNotFound || *code == kDeviceNotConnected ||
          *code == kNoSuchDevice) {
        failure.kind = OpenFailure::Kind::kGone;
      }
      const std::size_t message = hidapi_text.find(") ", start);
      failure.text = message == std::string::npos ? std::string() : hidapi_text.substr(message + 2);
    }
  }
  while (!failure.text.empty() && (failure.text.back() == '.' || failure.text.back() == ' ' ||
                                   failure.text.back() == '\r' || failure.text.back() == '\n')) {
    failure.text.pop_back();
  }
  // Also reached when nothing follows the code, since a failure must carry some text.
  if (failure.text.empty()) failure.text = kUnknownOpenError;
  return failure;
}

}  // namespace brindex
