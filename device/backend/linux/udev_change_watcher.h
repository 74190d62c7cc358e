#pragma once
// Device-change notices on Linux: a libudev monitor on the "hidraw"
// subsystem, its socket watched from the Qt event loop.

#include <functional>
#include <memory>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace brindex {

class UdevChangeWatcher {
 public:
  // Whose notices to hear: udevd's, sent once its rules have run (the node
  // has its name and access rights then), or the kernel's own, which are all
  // there is on a system without udevd (a container, a minimal system).
  enum class Source { kUdevd, kKernel };

  // udevd's notices where udevd runs, the kernel's otherwise.
  static Source SourceForThisSystem();

  explicit UdevChangeWatcher(Source source = Source::kUdevd);
  ~UdevChangeWatcher();
  UdevChangeWatcher(const UdevChangeWatcher&) = delete;
  UdevChangeWatcher& operator=(const UdevChangeWatcher&) = delete;

  // Opens the monitor; from then on every burst of hidraw events that the
  // event loop sees gives one call of `on_change`, and so do notices lost
  // because the socket's queue overflowed. Without a netlink socket no
  // notices come. Called once, on the thread that runs the Qt event loop.
  void Start(std::function<void()> on_change);

 private:
  void DrainAndNotify();

  Source source_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> on_change_;
};

}  // namespace brindex
