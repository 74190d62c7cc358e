#pragma once
// brindexctl's standard input, output and error, with every failure seen.
// A backup that could not be written is no success: a full disk, a
// file-size limit, a closed descriptor and a pipe whose reader has gone all
// end the command with a message (where standard error still works) and
// kExitIoError, once the output has been flushed and closed.
//
// On POSIX systems the three streams go straight to their descriptors
// through buffers of their own, which keep the first error's code. A closed
// descriptor 0, 1 or 2 is first given a placeholder that fails every
// transfer, so that no device opened later can take its number and receive
// the output. SIGXFSZ is ignored, so that a file-size limit is an error
// that is said, not a silent death. SIGPIPE keeps what the caller gave:
// by default a closed pipe ends brindexctl as it ends cat, and where the
// caller ignores the signal, it is a write error like any other.
//
// On Windows the streams stay as the C++ library and the console make them;
// their state is checked at the end.

#include <memory>
#include <streambuf>

namespace brindex::ctl {

class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  // Flushes and closes the standard output, then the standard error. Gives
  // `code`, or kExitIoError in place of a success (or of diff's "they
  // differ") when either could not be written, having said so on the
  // standard error if that still works.
  int Finish(int code);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

}  // namespace brindex::ctl
