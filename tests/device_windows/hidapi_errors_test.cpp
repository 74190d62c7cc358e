// hidapi's words for a failure on Windows, in the system's language: what
// the program makes of it comes from the error code, the text is the
// system's message.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/backend/windows/hidapi_errors.h"

namespace brindex {
namespace {

TEST(HidapiOpenFailure, TheCodeGivesTheKindInEveryLanguage) {
  struct Case {
    std::string hidapi_text;
    OpenFailure::Kind kind;
    std::string text;
  };
  const std::vector<Case> cases{
      {"open_device: (0x00000005) Access is denied.\r\n", OpenFailure::Kind::kAccessDenied, "Access is denied"},
      {"open_device: (0x00000005) Отказано в доступе.\r\n", OpenFailure::Kind::kAccessDenied, "Отказано в доступе"},
      {"open_device: (0x00000002) Не удается найти указанный файл.", OpenFailure::Kind::kGone,
       "Не удается найти указанный файл"},
      {"open_device: (0x0000048F) The device is not connected.", OpenFailure::Kind::kGone,
       "The device is not connected"},
      {"open_device: (0x0000001F) A device attached to the system is not functioning.", OpenFailure::Kind::kOther,
       "A device attached to the system is not functioning"},
      // Not hidapi's form: kept whole, of no known kind.
      {"Access is denied", OpenFailure::Kind::kOther, "Access is denied"},
      {"open_device: (0x00000005", OpenFailure::Kind::kOther, "open_device: (0x00000005"},
      {"", OpenFailure::Kind::kOther, kUnknownOpenError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidapi_text);
    const OpenFailure failure = DescribeHidapiOpenFailure(c.hidapi_text);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.text, c.text);
  }
}

// A read error ends the binding only when its code says the device is gone;
// a device that merely failed a read stays bound.
TEST(HidapiReadError, OnlyTheCodesOfAGoneDeviceEndTheReading) {
  struct Case {
    std::string hidapi_text;
    std::optional<unsigned long> code;
    bool gone;
  };
  const std::vector<Case> cases{
      {"hid_read_timeout/GetOverlappedResult: (0x0000048F) Устройство не подключено.", 1167, true},
      {"hid_read_timeout/GetOverlappedResult: (0x00000016) The device does not recognize the command.", 22, true},
      {"ReadFile: (0x000001B1) A device which does not exist was specified.", 433, true},
      {"hid_read_timeout/GetOverlappedResult: (0x00000651) The device has been removed.", 1617, true},
      {"hid_read_timeout/GetOverlappedResult: (0x0000001F) A device attached to the system is not functioning.", 31,
       false},
      {"hid_read_timeout/GetOverlappedResult: (0x000003E3) The I/O operation has been aborted.", 995, false},
      {"hid_read_timeout/GetOverlappedResult: (0x00000005) ", 5, false},
      // No code: nothing to go by.
      {"Zero buffer/length", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidapi_text);
    const std::optional<unsigned long> code = HidapiErrorCode(c.hidapi_text);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(code && ReadErrorMeansDeviceGone(*code), c.gone);
  }
}

}  // namespace
}  // namespace brindex
