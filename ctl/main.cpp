// brindexctl: the command-line companion of the Brindex window.

#include <QCoreApplication>

#include <clocale>
#include <iostream>

#include "command_line.h"
#include "device/dll_search.h"
#include "protocol/brindex_version.h"
#include "standard_streams.h"
#ifdef _WIN32
#include "windows_console.h"
#endif

int main(int argc, char** argv) {
  brindex::RestrictDllSearchToProgramAndSystem();
  // Before anything opens a descriptor that could take a closed 0, 1 or 2.
  brindex::ctl::StandardStreams streams;
#ifdef _WIN32
  // Before anything is printed; gone after the last flush below.
  const brindex::ctl::WindowsConsoleText console_text;
#endif
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brindexctl"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRINDEX_VERSION));
#ifdef LC_MESSAGES
  // Qt has taken the user's locale; the system's error texts in our
  // messages stay English, as the rest of each message is, and so ASCII
  // whatever the locale's character set.
  std::setlocale(LC_MESSAGES, "C");
#endif
  brindex::ctl::Console console{std::cout, std::cerr, std::cin};
  const int code = brindex::ctl::RunCommandLine(QCoreApplication::arguments(), brindex::MakePlatformHidBackend, console);
  return streams.Finish(code);
}
