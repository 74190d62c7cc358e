#include "terminal_holder.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace brindex::testing {
namespace {

constexpr char kHeld = 'H';
constexpr char kNotHeld = 'N';

// The holder's whole life. It runs in a fork of a process whose other
// threads (umockdev's among them) may hold locks, and under umockdev's
// preload, whose wrappers would redirect and track its files: so it makes
// system calls alone, and never returns.
[[noreturn]] void Hold(const char* slave_path, int lifeline) {
  // Nothing of the parent stays open here: not its other devices' pty
  // masters, whose hang-up at their unplug must not wait for this process,
  // nor the pipes of its output.
  if (lifeline > 0) syscall(SYS_close_range, 0U, static_cast<unsigned>(lifeline - 1), 0U);
  syscall(SYS_close_range, static_cast<unsigned>(lifeline + 1), UINT_MAX, 0U);
  char answer = kNotHeld;
  if (syscall(SYS_setsid) >= 0) {
    // Without O_NOCTTY: a session leader without a terminal takes the tty
    // it opens as its terminal. TIOCGSID tells whose terminal it now is.
    const long slave = syscall(SYS_openat, AT_FDCWD, slave_path, O_RDWR);
    pid_t session = -1;
    if (slave >= 0 && syscall(SYS_ioctl, static_cast<int>(slave), TIOCGSID, &session) == 0 &&
        session == static_cast<pid_t>(syscall(SYS_getpid)))
      answer = kHeld;
  }
  syscall(SYS_write, lifeline, &answer, 1);
  char byte = 0;
  while (syscall(SYS_read, lifeline, &byte, 1) > 0) {
  }
  syscall(SYS_exit_group, 0);
  __builtin_unreachable();
}

}  // namespace

TerminalHolder::TerminalHolder(const std::string& slave_path) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error(std::string("terminal holder: socketpair: ") + std::strerror(errno));
  pid_ = fork();
  if (pid_ == 0) Hold(slave_path.c_str(), ends[1]);
  const int fork_error = errno;
  close(ends[1]);
  lifeline_ = ends[0];
  if (pid_ < 0) {
    close(lifeline_);
    throw std::runtime_error(std::string("terminal holder: fork: ") + std::strerror(fork_error));
  }
  // The holder answers at once; end-of-file, should it have died first.
  char answer = 0;
  ssize_t got = 0;
  do {
    got = read(lifeline_, &answer, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1 || answer != kHeld) {
    End();
    throw std::runtime_error("terminal holder: could not take " + slave_path + " as its terminal");
  }
}

TerminalHolder::~TerminalHolder() { End(); }

void TerminalHolder::End() {
  if (lifeline_ >= 0) close(lifeline_);
  lifeline_ = -1;
  if (pid_ > 0) {
    // ECHILD when someone else reaped it already: nothing is left to do.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

}  // namespace brindex::testing
