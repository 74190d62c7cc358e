#pragma once
// Reads a hidraw node's report descriptor from sysfs, so that no open
// handle is needed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindex {

// `path` is a node's path such as "/dev/hidraw3"; the descriptor is read
// from /sys/class/hidraw/hidraw3/device/report_descriptor.
std::optional<std::vector<std::uint8_t>> ReadHidrawReportDescriptor(const std::string& path);

}  // namespace brindex
