#pragma once
// What hidapi's failures on Windows say, as the program acts on them.
// hidapi's Windows backend words a system error as "<operation>: (0x<code>)
// <the system's message>." in the system's language. What the program does
// depends on the code, which is the same in every language, never on the
// wording.

#include <optional>
#include <string>

#include "device/hid_backend.h"

namespace brindex {

// The system's error code in hidapi's text of a failure; none when the text
// is not of that form.
std::optional<unsigned long> HidapiErrorCode(const std::string& hidapi_text);

// The kind comes from the code (5 is access denied); the text is the
// system's message alone, as the window shows strerror's on Linux. A text
// without a code is kept whole, of kind other.
OpenFailure DescribeHidapiOpenFailure(const std::string& hidapi_text);

// Whether a read that failed with the system's `code` says that the device
// is gone for good: unplugged, or its driver taken away. Any other code is a
// failure that may pass.
bool ReadErrorMeansDeviceGone(unsigned long code);

}  // namespace brindex
