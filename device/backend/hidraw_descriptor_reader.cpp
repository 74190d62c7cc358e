/*
 * Takes the last component of a node path, looks up the sysfs file of that name and returns its
 * bytes, or nullopt when the name, the open or the read fails or the file is empty.
 */
#include "device/backend/hidraw_descriptor_reader.h"

#include <fstream>
#include <iterator>

namespace brindex {

std::optional<std::vector<std::uint8_t>> ReadHidrawReportDescriptor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
  // The name becomes part of a sysfs path, so "/dev/hidraw3" passes as "hidraw3" while
  // "/dev/input0" is refused.
  if (node.rfind("hidraw", 0) != 0 || node.find("..") != std::string::npos) return std::nullopt;
  std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad() || bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace brindex
