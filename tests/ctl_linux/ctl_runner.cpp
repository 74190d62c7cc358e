/*
 * Starts a child process, writes its whole standard input, and waits in the Qt event loop until it
 * ends. Both public functions only choose the program, arguments and environment; Run does the
 * rest and keeps no state between calls.
 */
#include "ctl_runner.h"

#include <QProcess>
#include <unistd.h>

#include "support/event_loop.h"

namespace brindex::testing {

namespace {

CtlResult Run(const QString& program, const QStringList& arguments, const std::string& input,
              const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  CtlResult result;
  // A failed start leaves exit_code at its default of -1.
  if (!process.waitForStarted(10000)) {
    result.err = "could not start " + program.toStdString();
    return result;
  }
  process.write(input.data(), static_cast<qint64>(input.size()));
  // Gives the child end of file after the input, without which one that reads to the end would
  // hang.
  process.closeWriteChannel();
  // The limit only ends a run that hangs.
  if (!RunEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
    process.kill();
    process.waitForFinished();
  }
  // A child ended by a signal, as by the kill above, gives -1; exit(3) gives 3.
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace

CtlResult RunBrindexctl(const CtlRun& run) {
  QString program = QStringLiteral(BRINDEXCTL_PATH);
  QStringList arguments = run.arguments;
  if (run.without_access_rights && geteuid() == 0) {
    // Root opens a mode-000 node anyway; without these capabilities it is
    // refused as any other user is.
    arguments = QStringList{QStringLiteral("--bounding-set"), QStringLiteral("-dac_override,-dac_read_search"),
                            QStringLiteral("--"), program} + arguments;
    // Set only now, as the list above needs the old value.
    program = QStringLiteral("setpriv");
  }
  return Run(program, arguments, run.input, QProcessEnvironment::systemEnvironment());
}

CtlResult RunBrindexctlInShell(const std::string& script, const QStringList& environment) {
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  variables.insert(QStringLiteral("BRINDEXCTL"), QStringLiteral(BRINDEXCTL_PATH));
  for (const QString& each : environment) {
    // The first '=' splits, so "A=b=c" sets A to "b=c".
    const qsizetype equals = each.indexOf(QLatin1Char('='));
    variables.insert(each.left(equals), each.mid(equals + 1));
  }
  return Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script)}, {}, variables);
}

}  // namespace brindex::testing
