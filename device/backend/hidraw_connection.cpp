#include "device/backend/hidraw_connection.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brindex {

std::unique_ptr<HidrawConnection> HidrawConnection::Open(const std::string& path, InputReportLayout layout,
                                                         std::string& error) {
  // O_NOCTTY: a node that turns out to be a terminal must never become the
  // controlling terminal of a program started as a session leader, whose
  // unplug would then kill it with SIGHUP. A hidraw node ignores the flag.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Only a hidraw node that is still bound to its device answers this.
  int descriptor_size = 0;
  if (ioctl(fd, HIDIOCGRDESCSIZE, &descriptor_size) < 0) {
    const int reason = errno;
    close(fd);
    error = std::strerror(reason);
    return nullptr;
  }
  return std::unique_ptr<HidrawConnection>(new HidrawConnection(fd, layout));
}

HidrawConnection::~HidrawConnection() { close(fd_); }

int HidrawConnection::Read(std::uint8_t* buffer, std::size_t length, int timeout_ms, std::uint32_t& error) {
  if (timeout_ms >= 0) {
    // Waiting in poll() rather than in a non-blocking read: some kernels
    // report a disconnection to poll() alone.
    pollfd watched{fd_, POLLIN, 0};
    const int ready = poll(&watched, 1, timeout_ms);
    if (ready == 0) return 0;
    if (ready < 0) {
      if (errno == EINTR) return 0;
      error = static_cast<std::uint32_t>(errno);
      return -1;
    }
    if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      error = EIO;
      return -1;
    }
  }
  const ssize_t count = read(fd_, buffer, length);
  if (count < 0) {
    if (errno == EAGAIN || errno == EINPROGRESS || errno == EINTR) return 0;
    error = static_cast<std::uint32_t>(errno);
    return -1;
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

}  // namespace brindex
