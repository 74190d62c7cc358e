// `write` and `set`: every value is checked before anything is sent.

#include <ostream>

#include "assignments.h"
#include "commands.h"
#include "controller_session.h"
#include "document_input.h"
#include "setting_fields.h"
#include "settings_document.h"

namespace brindex::ctl {
namespace {

// Goes to the error stream, and is called after WriteSettings has reported no failure. The wording
// follows the same options the session was made with.
void ReportWritten(const ControllerSession& session, const DeviceOptions& options, Console& console) {
  console.err << kProgram << "settings written to " << session.controller().path
              << (options.verify ? " and read back unchanged" : " (not read back)") << '\n';
}

}  // namespace

// The document is read and checked in full before a session exists, so a refused one does not even
// open the controller.
int WriteCommand(HidBackend& backend, const DeviceOptions& options, const std::string& file, Console& console) {
  const DocumentInput input = ReadDocumentInput(file, console.in, console.err);
  if (!input.text) return input.failure;
  const ParsedDocument document = ParseSettingsDocument(*input.text);
  if (!document.values) {
    // The file name "-" stands for standard input and would say little in front of an error.
    const std::string source = file == "-" ? std::string("standard input") : file;
    for (const std::string& error : document.errors) console.err << kProgram << source << ": " << error << '\n';
    console.err << kProgram << "nothing was written\n";
    return kExitDataError;
  }
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  if (auto failed = session.WriteSettings(*document.values)) return *failed;
  ReportWritten(session, options, console);
  return kExitOk;
}

// WriteSettings takes a whole set of values, so the settings not named on the command line must
// come from the controller: read all, replace the named ones, write all back.
int SetCommand(HidBackend& backend, const DeviceOptions& options, const std::vector<std::string>& assignments,
               Console& console) {
  std::vector<Change> changes;
  if (const int parsed = ParseAssignments(assignments, changes, console.err); parsed != kExitOk) {
    console.err << kProgram << "nothing was written\n";
    return parsed;
  }
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  // This check needs an open session, since the controller tells whether it has the sensor. It
  // goes through all changes before the first write, so a refusal leaves the other assignments
  // unsent too.
  for (const Change& change : changes) {
    // The window lets nobody change it on such a controller either.
    if (NeedsPhotoSensor(*change.field) && !session.controller().photo_sensor) {
      console.err << kProgram << change.field->key << ": the controller at " << session.controller().path
                  << " has no photo sensor; nothing was written\n";
      return kExitDataError;
    }
  }
  SettingsValues values;
  if (auto failed = session.ReadSettings(values)) return *failed;
  // Must come after ReadSettings, which fills `values` with what the controller holds. For
  // led_count=300 that one field is replaced and the others go back as read.
  for (const Change& change : changes) change.field->setting.set(values, change.value);
  if (auto failed = session.WriteSettings(values)) return *failed;
  ReportWritten(session, options, console);
  return kExitOk;
}

}  // namespace brindex::ctl
