#pragma once
// Which plug a hidraw node stands for. The kernel numbers every HID device
// it sets up ("0003:VVVV:PPPP.NNNN", NNNN counting up), so a node given to
// the next device after an unplug gets a parent of another name.

#include <string>

namespace brindex {

// `path` is a node's path such as "/dev/hidraw3"; the name is that of the
// HID device that /sys/class/hidraw/hidraw3/device leads to. Empty when it
// cannot be read.
std::string ReadHidrawIdentity(const std::string& path);

}  // namespace brindex
