#pragma once
// Keeps a simulated node's pty from becoming anybody else's controlling
// terminal: a process in a session of its own opens the pty's slave without
// O_NOCTTY, which makes it that session's terminal, and keeps it until the
// holder is destroyed.
//
// A real hidraw node is no terminal. A pty slave is one, and a session leader
// without a terminal that opens it without O_NOCTTY (as hidapi opens a node)
// takes it as its own: wine's device host does so, and the hang-up at unplug
// then kills it in the middle of the removal, so that it never sees a later
// plug. A terminal belongs to one session at most, so a slave held this way
// can be opened by anyone without that.

#include <sys/types.h>

#include <string>

namespace brindex::testing {

class TerminalHolder {
 public:
  // Returns once the holder has the slave at `slave_path` as its terminal;
  // throws std::runtime_error when it could not take it.
  explicit TerminalHolder(const std::string& slave_path);
  // Ends the holder and reaps it.
  ~TerminalHolder();
  TerminalHolder(const TerminalHolder&) = delete;
  TerminalHolder& operator=(const TerminalHolder&) = delete;

  pid_t pid() const { return pid_; }

 private:
  void End();

  pid_t pid_ = -1;
  // The holder lives until it reads end-of-file here: when this end is
  // closed, or when the process that made it is gone.
  int lifeline_ = -1;
};

}  // namespace brindex::testing
