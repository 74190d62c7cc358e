// brindexctl: the command-line companion of the Brindex window.

#include <QCoreApplication>

#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "device/dll_search.h"
#include "protocol/brindex_version.h"
#ifdef _WIN32
#include "windows_console.h"
#endif

int main(int argc, char** argv) {
  brindex::RestrictDllSearchToProgramAndSystem();
#ifdef _WIN32
  // Before anything is printed; gone after the last flush below.
  const brindex::ctl::WindowsConsoleText console_text;
#endif
  // Unbuffered, `write -` takes from a shared standard input no byte beyond
  // what it reads: at most one past the largest document.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brindexctl"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRINDEX_VERSION));
  brindex::ctl::Console console{std::cout, std::cerr, std::cin};
  const int code = brindex::ctl::RunCommandLine(QCoreApplication::arguments(), brindex::MakePlatformHidBackend, console);
  std::cout.flush();
  return code;
}
