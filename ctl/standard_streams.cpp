#include "standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "controller_session.h"
#include "exit_codes.h"

namespace brindex::ctl {

#ifndef _WIN32
namespace {

// Writes to a descriptor, all of each piece, and keeps the first error;
// what comes after an error is dropped.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

  int error() const { return error_; }

  // Flushes, then closes the descriptor: a file system may report a lost
  // write only at close.
  bool Close() {
    sync();
    if (::close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    return error_ == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const char* data = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno != EINTR) error_ = errno;
        continue;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
  }

 private:
  int fd_;
  int error_ = 0;
  char buffer_[4096];
};

// Reads a descriptor no further than asked, so that `write -` leaves the
// rest of a shared standard input where it was. An error is thrown, which
// the stream turns into its badbit: an unreadable input is not an empty one.
class InputBuffer : public std::streambuf {
 public:
  explicit InputBuffer(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    if (Read(&byte_, 1) == 0) return traits_type::eof();
    setg(&byte_, &byte_, &byte_ + 1);
    return traits_type::to_int_type(byte_);
  }

  std::streamsize xsgetn(char* data, std::streamsize count) override {
    std::streamsize taken = 0;
    if (gptr() < egptr() && count > 0) {
      *data = *gptr();
      gbump(1);
      taken = 1;
    }
    while (taken < count) {
      const std::size_t got = Read(data + taken, static_cast<std::size_t>(count - taken));
      if (got == 0) break;
      taken += static_cast<std::streamsize>(got);
    }
    return taken;
  }

 private:
  std::size_t Read(char* data, std::size_t count) {
    while (true) {
      const ssize_t got = ::read(fd_, data, count);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw std::runtime_error(std::strerror(errno));
    }
  }

  int fd_;
  char byte_ = 0;
};

// Gives a closed descriptor a placeholder on /dev/null opened the wrong
// way round, so that every transfer on it fails (EBADF).
void HoldIfClosed(int fd, int placeholder_flags) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  const int opened = ::open("/dev/null", placeholder_flags | O_CLOEXEC);
  if (opened < 0 || opened == fd) return;
  // The lower descriptors are open, so this happens only if one of them was
  // not; dup2 puts it in its place all the same.
  ::dup2(opened, fd);
  ::close(opened);
}

}  // namespace

struct StandardStreams::Buffers {
  InputBuffer in{0};
  OutputBuffer out{1};
  OutputBuffer err{2};
  std::streambuf* original_in = nullptr;
  std::streambuf* original_out = nullptr;
  std::streambuf* original_err = nullptr;
};

StandardStreams::StandardStreams() {
  HoldIfClosed(0, O_WRONLY);
  HoldIfClosed(1, O_RDONLY);
  HoldIfClosed(2, O_RDONLY);
  signal(SIGXFSZ, SIG_IGN);
  buffers_ = std::make_unique<Buffers>();
  buffers_->original_in = std::cin.rdbuf(&buffers_->in);
  buffers_->original_out = std::cout.rdbuf(&buffers_->out);
  buffers_->original_err = std::cerr.rdbuf(&buffers_->err);
}

StandardStreams::~StandardStreams() {
  std::cin.rdbuf(buffers_->original_in);
  std::cout.rdbuf(buffers_->original_out);
  std::cerr.rdbuf(buffers_->original_err);
}

int StandardStreams::Finish(int code) {
  const auto failed = [&] { return code == kExitOk || code == kExitDiffers ? int{kExitIoError} : code; };
  if (!buffers_->out.Close()) {
    std::cerr << kProgram << "cannot write to the standard output: " << std::strerror(buffers_->out.error())
              << '\n';
    code = failed();
  }
  if (!buffers_->err.Close()) code = failed();
  return code;
}

#else

struct StandardStreams::Buffers {};

StandardStreams::StandardStreams() {
  // Unbuffered, `write -` takes from a shared standard input no byte beyond
  // what it reads.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
}

StandardStreams::~StandardStreams() = default;

int StandardStreams::Finish(int code) {
  const auto failed = [&] { return code == kExitOk || code == kExitDiffers ? int{kExitIoError} : code; };
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << kProgram << "cannot write to the standard output\n";
    code = failed();
  }
  std::cerr.flush();
  if (!std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr)) code = failed();
  return code;
}

#endif

}  // namespace brindex::ctl
