/*
 * Delivers events inside a try block, so that an exception from a handler becomes a text for
 * Report and the event counts as not handled. Report passes the text to the callback, or only logs
 * it while an earlier report is still running.
 */
#include "error_reporting_application.h"

#include <QMessageBox>

#include <exception>
#include <utility>

namespace brindex {

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv,
                                                     std::function<void(const QString&)> show_error)
    : QApplication(argc, argv), show_error_(std::move(show_error)) {
  if (!show_error_) {
    show_error_ = [](const QString& text) {
      QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Ошибка"), text);
    };
  }
}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Report(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    Report(QStringLiteral("Неизвестная ошибка"));
  }
  return false;
}

void ErrorReportingApplication::Report(const QString& text) {
  if (reporting_) {
    qWarning("%s", qPrintable(text));
    return;
  }
  reporting_ = true;
  try {
    show_error_(text);
  } catch (...) {
    // Cleared on this path too; otherwise one throwing callback would send later errors to the log
    // alone.
    reporting_ = false;
    throw;
  }
  reporting_ = false;
}

}  // namespace brindex
