#pragma once
// Runs the real brindexctl as a child of the test, which inherits the
// umockdev testbed (UMOCKDEV_DIR and the preload), and collects what it
// printed and how it ended. The Qt event loop runs meanwhile, so that a
// window in the test goes on working.

#include <QStringList>

#include <string>

namespace brindex::testing {

struct CtlResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

struct CtlRun {
  QStringList arguments;
  std::string input;                  // standard input
  bool without_access_rights = false;  // drop CAP_DAC_OVERRIDE when root
};

CtlResult RunBrindexctl(const CtlRun& run);

// Runs `script` with `sh -c`, in which "$BRINDEXCTL" names the program: for
// redirections, limits and signal dispositions. `environment` (NAME=VALUE)
// is added to the test's own.
CtlResult RunBrindexctlInShell(const std::string& script, const QStringList& environment = {});

}  // namespace brindex::testing
