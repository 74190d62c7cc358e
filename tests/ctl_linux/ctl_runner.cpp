#include "ctl_runner.h"

#include <QProcess>
#include <unistd.h>

#include "support/event_loop.h"

namespace brindex::testing {

CtlResult RunBrindexctl(const CtlRun& run) {
  QString program = QStringLiteral(BRINDEXCTL_PATH);
  QStringList arguments = run.arguments;
  if (run.without_access_rights && geteuid() == 0) {
    // Root opens a mode-000 node anyway; without these capabilities it is
    // refused as any other user is.
    arguments = QStringList{QStringLiteral("--bounding-set"), QStringLiteral("-dac_override,-dac_read_search"),
                            QStringLiteral("--"), program} + arguments;
    program = QStringLiteral("setpriv");
  }
  QProcess process;
  process.start(program, arguments);
  CtlResult result;
  if (!process.waitForStarted(10000)) {
    result.err = "could not start " + program.toStdString();
    return result;
  }
  process.write(run.input.data(), static_cast<qint64>(run.input.size()));
  process.closeWriteChannel();
  // The limit only ends a run that hangs.
  if (!RunEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
    process.kill();
    process.waitForFinished();
  }
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace brindex::testing
