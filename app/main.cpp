// One window; nothing is read from or written to files, settings, the
// environment or the command line, apart from the toolkit's own catalogue
// for the system's language. Closing the window ends the program.

#include "device/dll_search.h"
#include "device/hid_backend.h"
#include "error_reporting_application.h"
#include "main_window.h"
#include "program_icon.h"
#include "toolkit_translation.h"

int main(int /*argc*/, char* argv[]) {
  brindex::RestrictDllSearchToProgramAndSystem();
  // The command line is the toolkit's only through the program's name.
  int argument_count = 1;
  char* arguments[] = {argv[0], nullptr};
  brindex::ErrorReportingApplication application(argument_count, arguments);
  brindex::InstallToolkitTranslation(application);
  brindex::ErrorReportingApplication::setWindowIcon(brindex::ProgramIcon());
  // Lets Wayland compositors match the window to brindex.desktop and its icon.
  brindex::ErrorReportingApplication::setDesktopFileName(QStringLiteral("brindex"));
  brindex::TMainWindow window(brindex::MakePlatformHidBackend());
  window.show();
  return brindex::ErrorReportingApplication::exec();
}
