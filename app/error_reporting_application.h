#pragma once
// The application object. An exception that escapes an event handler would
// end the program inside Qt's event loop; here it is shown to the user with
// its text instead, and the program goes on.

#include <QApplication>
#include <QString>

#include <functional>

namespace brindex {

class ErrorReportingApplication : public QApplication {
  Q_OBJECT

 public:
  // `show_error` tells the user; by default an error message box.
  ErrorReportingApplication(int& argc, char** argv, std::function<void(const QString&)> show_error = {});

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const QString& text);

  std::function<void(const QString&)> show_error_;
  // The message box runs its own event loop; an error raised while it is
  // open is not shown in a second box on top of it.
  bool reporting_ = false;
};

}  // namespace brindex
