#pragma once
// Emptying a udev monitor's socket after it woke the event loop.

#include <cerrno>

namespace brindex {

// Calls `receive` (udev_monitor_receive_device, or a stand-in) until the
// socket is empty, handing every device it gives to `release`. True when
// anything changed: a device came, or the kernel dropped notices because the
// socket's queue was full (ENOBUFS), which says that devices changed and
// not which. Bounded, so that a storm cannot keep the event loop here.
template <typename Receive, typename Release>
bool DrainNotices(Receive receive, Release release) {
  constexpr int kMostPerWake = 4096;
  bool changed = false;
  for (int taken = 0; taken < kMostPerWake; ++taken) {
    errno = 0;
    auto* device = receive();
    if (device != nullptr) {
      changed = true;
      release(device);
      continue;
    }
    if (errno == ENOBUFS) {
      changed = true;
      continue;  // the next receive reads on after the overflow
    }
    break;
  }
  return changed;
}

}  // namespace brindex
