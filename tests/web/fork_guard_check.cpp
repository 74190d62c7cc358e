// Forks again and again while another thread keeps umockdev's path lock
// busy, and every child opens a file before it ends, as chromium's helper
// processes do between fork and exec. Under umockdev's preload alone a child
// now and then waits for that lock for ever; with umockdev_fork_guard
// preloaded after it, none may.
//   LD_PRELOAD=libumockdev_fork_guard.so umockdev-wrapper fork_guard_check
// Prints "N forks, K children hung" and ends 0 only when K is 0. It stops at
// the first child that hangs.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kForks = 2000;
// Far beyond what opening /dev/null takes on a loaded machine: a child still
// there then is waiting for a lock that nobody will release.
constexpr auto kHungAfter = std::chrono::seconds(20);

bool EndsInTime(pid_t child) {
  const auto limit = std::chrono::steady_clock::now() + kHungAfter;
  while (std::chrono::steady_clock::now() < limit) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return false;
}

}  // namespace

int main() {
  std::atomic<bool> stop{false};
  // Each stat() of a path under /sys takes umockdev's path lock.
  std::thread busy([&stop] {
    struct stat info {};
    while (!stop.load()) stat("/sys/class", &info);
  });
  int forks = 0;
  int hung = 0;
  while (forks < kForks && hung == 0) {
    const pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      break;
    }
    if (child == 0) {
      const int fd = open("/dev/null", O_RDONLY);
      _exit(fd >= 0 ? 0 : 1);
    }
    ++forks;
    if (!EndsInTime(child)) ++hung;
  }
  stop = true;
  busy.join();
  std::printf("%d forks, %d children hung\n", forks, hung);
  return forks == kForks && hung == 0 ? 0 : 1;
}
