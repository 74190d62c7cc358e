#include "device/backend/linux/hidraw_connection.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "device/hid_backend.h"

namespace brindex {
namespace {

// The report descriptor of the device the handle is open on. Asked of the
// handle rather than read from sysfs by path: the node may have been given
// to another device since it was listed, and the handle is what we talk to.
std::optional<std::vector<std::uint8_t>> DescriptorOf(int fd, int size) {
  if (size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE) return std::nullopt;
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<__u32>(size);
  if (ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) return std::nullopt;
  return std::vector<std::uint8_t>(descriptor.value, descriptor.value + descriptor.size);
}

// A descriptor that cannot be read or trusted, or that declares no input
// report, leaves the controller's own layout.
InputReportLayout LayoutFrom(const std::optional<std::vector<std::uint8_t>>& descriptor) {
  std::optional<InputReportLayout> layout;
  if (descriptor) layout = ParseInputReportLayout(*descriptor);
  const std::size_t id_bytes = layout && layout->numbered ? 1 : 0;
  if (!layout || layout->length <= id_bytes) return InputReportLayout{false, kControllerInputReportLength};
  return *layout;
}

// The name of the HID device whose hidraw node the handle is open on
// ("0003:VVVV:PPPP.NNNN", numbered anew by the kernel for every plug), found
// through the node's device number: sysfs links /sys/dev/char/MAJ:MIN to
// .../<hid device>/hidraw/hidrawN.
std::string IdentityOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return {};
  const std::string link =
      "/sys/dev/char/" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
  std::array<char, 4096> target{};
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  if (length <= 0) return {};
  std::string path(target.data(), static_cast<std::size_t>(length));
  // Drop ".../hidraw/hidrawN" and keep the component before it.
  for (int parts = 0; parts < 2; ++parts) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    path.resize(slash);
  }
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

OpenFailure FailureOf(int error) {
  OpenFailure failure{OpenFailure::Kind::kOther, std::strerror(error)};
  if (error == EACCES || error == EPERM) failure.kind = OpenFailure::Kind::kAccessDenied;
  if (error == ENOENT || error == ENODEV || error == ENXIO) failure.kind = OpenFailure::Kind::kGone;
  return failure;
}

}  // namespace

std::unique_ptr<HidrawConnection> HidrawConnection::Open(const std::string& path, OpenFailure& failure) {
  // O_NOCTTY: a node that turns out to be a terminal must never become the
  // controlling terminal of a program started as a session leader, whose
  // unplug would then kill it with SIGHUP. A hidraw node ignores the flag.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    failure = FailureOf(errno);
    return nullptr;
  }
  // Only a hidraw node that is still bound to its device answers this.
  int descriptor_size = 0;
  if (ioctl(fd, HIDIOCGRDESCSIZE, &descriptor_size) < 0) {
    const int reason = errno;
    close(fd);
    failure = FailureOf(reason);
    return nullptr;
  }
  return std::unique_ptr<HidrawConnection>(
      new HidrawConnection(fd, LayoutFrom(DescriptorOf(fd, descriptor_size)), IdentityOf(fd)));
}

HidrawConnection::~HidrawConnection() { close(fd_); }

int HidrawConnection::Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) {
  if (timeout_ms >= 0) {
    pollfd watched{fd_, POLLIN, 0};
    const int ready = poll(&watched, 1, timeout_ms);
    if (ready == 0) return 0;
    if (ready < 0) {
      if (errno == EINTR) return 0;
      error = static_cast<std::uint32_t>(errno);
      return kReadFailed;
    }
    // After an unplug the kernel still hands out the reports queued before
    // it (POLLIN beside POLLHUP): those are read first. A hang-up with
    // nothing queued is the end of the device.
    if ((watched.revents & POLLIN) == 0 && (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      error = ENODEV;
      return kReadDeviceGone;
    }
  }
  const ssize_t count = read(fd_, buffer, length);
  if (count < 0) {
    const int reason = errno;
    if (reason == EAGAIN || reason == EINPROGRESS || reason == EINTR) return 0;
    error = static_cast<std::uint32_t>(reason);
    // hidraw answers a read on an unplugged device with EIO, and ENODEV
    // where the node has already been taken apart.
    return reason == EIO || reason == ENODEV ? kReadDeviceGone : kReadFailed;
  }
  if (count == 0) {
    // hidraw gives every report at least one byte and never an end of file;
    // a node that does is no longer the device's.
    error = ENODEV;
    return kReadDeviceGone;
  }
  return static_cast<int>(count);  // one report, at most `length` bytes
}

int HidrawConnection::Write(const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length == 0) {
    errno = EINVAL;
    return -1;
  }
  ssize_t written = 0;
  do {
    written = write(fd_, data, length);
  } while (written < 0 && errno == EINTR);  // interrupted before anything went out
  if (written < 0) return -1;
  return static_cast<int>(written);
}

bool HidrawConnection::TryLockAgainstCompanions() {
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // A node that takes no locks cannot be shared by them either.
    return errno != EWOULDBLOCK;
  }
  return true;
}

}  // namespace brindex
