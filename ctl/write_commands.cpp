// `write` and `set`: every value is checked before anything is sent, and
// `set` changes only what it was asked to.

#include <algorithm>
#include <optional>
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

// Writing the values as read would change each setting that the controller
// holds outside what it can take; one not named is not set's to change.
std::optional<int> RefuseUnnamedChanges(const HeldSettings& held, const std::vector<Change>& changes,
                                        const ControllerSession& session, const DeviceOptions& options,
                                        Console& console) {
  if (options.accept_limited) return std::nullopt;
  std::vector<LimitedSetting> unnamed;
  for (const LimitedSetting& limited : LimitedSettings(held)) {
    const bool named = std::any_of(changes.begin(), changes.end(),
                                   [&](const Change& change) { return change.field == limited.field; });
    if (!named) unnamed.push_back(limited);
  }
  if (unnamed.empty()) return std::nullopt;
  console.err << kProgram << session.controller().path
              << " holds values that these settings cannot take, and writing would change them:\n";
  for (const LimitedSetting& limited : unnamed) {
    console.err << "  " << limited.field->key << ": the controller holds " << limited.held << ", written as "
                << limited.shown << '\n';
  }
  console.err << kProgram
              << "name each with the value it is to have, or give --accept-limited to write the values shown; "
                 "nothing was written\n";
  return kExitDataError;
}

// What another program wrote between set's two reads is not set's to undo.
std::optional<int> RefuseChangedMeanwhile(const HeldSettings& first, const HeldSettings& again,
                                          const ControllerSession& session, Console& console) {
  const std::vector<DifferingSetting> changed =
      DifferingSettings(first.report, first.values, again.report, again.values);
  if (changed.empty()) return std::nullopt;
  console.err << kProgram << "the settings of " << session.controller().path
              << " changed since set read them; another program wrote them, and nothing was written:\n";
  for (const DifferingSetting& difference : changed) {
    console.err << "  " << difference.field->key << ": " << difference.one << " when first read, now "
                << difference.other;
    if (difference.same_text) {
      console.err << " (bytes " << difference.one_bytes << ", now " << difference.other_bytes << ")";
    }
    console.err << '\n';
  }
  return kExitChanged;
}

}  // namespace

int WriteCommand(HidBackend& backend, const DeviceOptions& options, const std::string& file, Console& console) {
  ExitCode failure = kExitOk;
  const std::optional<SettingsValues> document = ReadSettingsFile(file, console.in, console.err, failure);
  if (!document) {
    // A file that could not be read has said so already.
    if (failure == kExitDataError) console.err << kProgram << "nothing was written\n";
    return failure;
  }
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  if (auto failed = session.WriteSettings(*document)) return *failed;
  ReportWritten(session, options, console);
  return kExitOk;
}

int SetCommand(HidBackend& backend, const DeviceOptions& options, const std::vector<std::string>& assignments,
               Console& console) {
  std::vector<Change> changes;
  if (const int parsed = ParseAssignments(assignments, changes, console.err); parsed != kExitOk) {
    console.err << kProgram << "nothing was written\n";
    return parsed;
  }
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  for (const Change& change : changes) {
    // The window lets nobody change it on such a controller either.
    if (NeedsPhotoSensor(*change.field) && !session.controller().photo_sensor) {
      console.err << kProgram << change.field->key << ": the controller at " << session.controller().path
                  << " has no photo sensor; nothing was written\n";
      return kExitDataError;
    }
  }
  HeldSettings first;
  if (auto failed = session.ReadSettings(first)) return *failed;
  if (auto refused = RefuseUnnamedChanges(first, changes, session, options, console)) return *refused;
  SettingsValues values = first.values;
  for (const Change& change : changes) change.field->setting.set(values, change.value);
  // Just before writing, so that a change by another program since the
  // first read is not undone.
  HeldSettings again;
  if (auto failed = session.ReadSettings(again)) return *failed;
  if (auto refused = RefuseChangedMeanwhile(first, again, session, console)) return *refused;
  if (auto failed = session.WriteSettings(values)) return *failed;
  ReportWritten(session, options, console);
  return kExitOk;
}

}  // namespace brindex::ctl
