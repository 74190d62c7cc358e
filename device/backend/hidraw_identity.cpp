/*
 * Resolves a node path to the name of its parent device by reading the sysfs "device" link without
 * opening the node; every failure gives an empty string.
 */
#include "device/backend/hidraw_identity.h"

#include <unistd.h>

#include <array>

namespace brindex {

std::string ReadHidrawIdentity(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
  if (node.rfind("hidraw", 0) != 0 || node.find("..") != std::string::npos) return {};
  const std::string link = "/sys/class/hidraw/" + node + "/device";
  std::array<char, 4096> target{};
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  if (length <= 0) return {};
  // readlink writes no terminating zero, so the string is built from the returned length.
  const std::string resolved(target.data(), static_cast<std::size_t>(length));
  const std::size_t name_at = resolved.rfind('/');
  // A link target "../../0003:VVVV:PPPP.0001" gives "0003:VVVV:PPPP.0001".
  return name_at == std::string::npos ? resolved : resolved.substr(name_at + 1);
}

}  // namespace brindex
