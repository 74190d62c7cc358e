#pragma once
// Opening a device that a listing named. A node freed by one device can be
// given to the next at once, so a handle opened by path after the listing
// may be on another device than the one listed: only a handle on the listed
// plug is handed out. The window's check-out and brindexctl both open
// through here, so neither ever sends to a device it did not choose.

#include <memory>
#include <string>

#include "device/hid_backend.h"

namespace brindex {

// The text of a kReplaced failure.
inline constexpr char kReplacedOpenError[] = "the node now belongs to another device";

// Opens `path` for reading and writing and checks that the device behind
// the handle is the plug listed as `identity` (HidDeviceEntry::identity;
// empty where the platform gives none, and then the path alone names it).
// Null on failure, with the reason in `failure`, never with an empty text:
// the backend's, or kind kReplaced when another device has the node now.
std::unique_ptr<HidConnection> OpenListedDevice(HidBackend& backend, const std::string& path,
                                                const std::string& identity, OpenFailure& failure);

}  // namespace brindex
