// brindexctl: the command-line companion of the Brindex window.

#include <QCoreApplication>

#include <iostream>

#include "command_line.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brindexctl"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRINDEX_VERSION));
  brindex::ctl::Console console{std::cout, std::cerr, std::cin};
  const int code = brindex::ctl::RunCommandLine(QCoreApplication::arguments(), brindex::MakePlatformHidBackend, console);
  std::cout.flush();
  return code;
}
