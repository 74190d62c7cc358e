// A simulated hidraw node of a bus that holds terminals is nobody's
// controlling terminal, as a real one is not: a session leader without a
// terminal that opens it as hidapi does (without O_NOCTTY) does not take
// it, and lives through the hang-up at unplug. wine's device host is such a
// process; were it to take the node's pty, the hang-up would kill it and
// every later plug would go unseen.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "simulated_controller.h"

namespace brindex::testing {
namespace {

// What the session leader tells the test, one byte each.
constexpr char kOpenFailed = 'F';
constexpr char kTookItAsTerminal = 'T';
constexpr char kOpenedOnly = 'O';
constexpr char kSawHangUp = 'H';

// The session leader, in a fork of the test: system calls alone, as the
// test's other threads may hold locks and umockdev's preload wraps libc.
[[noreturn]] void OpenAsSessionLeader(const char* node_target, int line) {
  const auto tell = [line](char what) { syscall(SYS_write, line, &what, 1); };
  // Nothing of the test's stays open here: its copy of the node's pty
  // master would keep the unplug from hanging the node up.
  syscall(SYS_close_range, 0U, static_cast<unsigned>(line - 1), 0U);
  syscall(SYS_close_range, static_cast<unsigned>(line + 1), UINT_MAX, 0U);
  syscall(SYS_setsid);
  const long node = syscall(SYS_openat, AT_FDCWD, node_target, O_RDWR);
  if (node < 0) {
    tell(kOpenFailed);
    syscall(SYS_exit_group, 1);
  }
  pid_t session = -1;
  const bool taken = syscall(SYS_ioctl, static_cast<int>(node), TIOCGSID, &session) == 0 &&
                     session == static_cast<pid_t>(syscall(SYS_getpid));
  tell(taken ? kTookItAsTerminal : kOpenedOnly);
  // Until the node hangs up, or the test is gone.
  pollfd watch[2] = {{static_cast<int>(node), 0, 0}, {line, POLLIN, 0}};
  while (syscall(SYS_poll, watch, 2, -1) < 0) {
  }
  if (watch[1].revents != 0) syscall(SYS_exit_group, 1);
  tell(kSawHangUp);
  char byte = 0;
  while (syscall(SYS_read, line, &byte, 1) > 0) {
  }
  syscall(SYS_exit_group, 0);
  __builtin_unreachable();
}

// The next byte from the session leader; 0 when it ended without one. The
// limit only keeps a broken run from hanging.
char Receive(int line) {
  pollfd watch{line, POLLIN, 0};
  if (poll(&watch, 1, 30'000) != 1) return 0;
  char byte = 0;
  return read(line, &byte, 1) == 1 ? byte : 0;
}

TEST(SimulatedNodeTerminal, ASessionLeaderOpeningTheNodeDoesNotTakeItAndLivesThroughTheUnplug) {
  SimulatedHidBus bus;
  bus.HoldTerminals();
  SimulatedHidDevice& controller = bus.PlugController();
  char target[PATH_MAX] = {};
  ASSERT_GT(readlink((bus.root_dir() + controller.devnode()).c_str(), target, sizeof target - 1), 0);

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const pid_t leader = fork();
  ASSERT_GE(leader, 0);
  if (leader == 0) OpenAsSessionLeader(target, ends[1]);
  close(ends[1]);

  EXPECT_EQ(Receive(ends[0]), kOpenedOnly) << "'" << kTookItAsTerminal << "': took the node as its terminal";
  bus.Unplug(controller);
  EXPECT_EQ(Receive(ends[0]), kSawHangUp) << "ended by the unplug instead";
  close(ends[0]);

  int status = 0;
  ASSERT_EQ(waitpid(leader, &status, 0), leader);
  const std::string ending = WIFSIGNALED(status) ? std::string("killed by ") + strsignal(WTERMSIG(status))
                                                 : "exit status " + std::to_string(WEXITSTATUS(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ending;
}

}  // namespace
}  // namespace brindex::testing
