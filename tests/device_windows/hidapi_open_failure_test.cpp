// hidapi's words for a failed open on Windows, in the system's language:
// the kind comes from the error code, the text is the system's message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/backend/windows/hidapi_open_failure.h"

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

}  // namespace
}  // namespace brindex
