#pragma once
// What a failed hidapi open on Windows says, as the program acts on it.

#include <string>

#include "device/hid_backend.h"

namespace brindex {

// hidapi's Windows backend words a system error as "<operation>: (0x<code>)
// <the system's message>." in the system's language. The kind comes from
// the code, which is the same in every language (5 is access denied); the
// text is the system's message alone, as the window shows strerror's on
// Linux. A text without a code is kept whole, of kind other.
OpenFailure DescribeHidapiOpenFailure(const std::string& hidapi_text);

}  // namespace brindex
