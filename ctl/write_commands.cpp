// `write` and `set`: every value is checked before anything is sent.

#include <QFile>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>

#include <iterator>
#include <istream>
#include <ostream>
#include <set>

#include "commands.h"
#include "controller_session.h"
#include "setting_fields.h"
#include "settings_document.h"

namespace brindex::ctl {
namespace {

struct Change {
  const SettingField* field;
  std::int64_t value;
};

std::optional<QByteArray> ReadDocument(const std::string& file, Console& console) {
  if (file == "-") {
    std::string text((std::istreambuf_iterator<char>(console.in)), std::istreambuf_iterator<char>());
    if (console.in.bad()) {
      console.err << kProgram << "cannot read the standard input\n";
      return std::nullopt;
    }
    return QByteArray::fromStdString(text);
  }
  QFile input(QString::fromLocal8Bit(file.c_str()));
  if (!input.open(QIODevice::ReadOnly)) {
    console.err << kProgram << "cannot read " << file << ": " << input.errorString().toStdString() << '\n';
    return std::nullopt;
  }
  QByteArray text = input.readAll();
  if (input.error() != QFileDevice::NoError) {
    console.err << kProgram << "cannot read " << file << ": " << input.errorString().toStdString() << '\n';
    return std::nullopt;
  }
  return text;
}

std::string SettingNames() {
  std::string names;
  for (const SettingField& field : SettingFields()) names += (names.empty() ? "" : ", ") + std::string(field.key);
  return names;
}

// NAME=VALUE as the document would hold it: numbers as numbers, colours as text.
int ParseAssignments(const std::vector<std::string>& assignments, std::vector<Change>& changes, Console& console) {
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
  std::set<std::string_view> named;
  int exit_code = kExitOk;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      console.err << kProgram << "expected NAME=VALUE, found \"" << assignment << "\"\n";
      return kExitUsage;
    }
    const std::string name = assignment.substr(0, equals);
    const QString text = QString::fromStdString(assignment.substr(equals + 1));
    const SettingField* field = FindSettingField(name);
    if (field == nullptr) {
      console.err << kProgram << "unknown setting \"" << name << "\"; the settings are " << SettingNames() << '\n';
      exit_code = kExitDataError;
      continue;
    }
    if (!named.insert(field->key).second) {
      console.err << kProgram << name << " is given more than once\n";
      return kExitUsage;
    }
    QJsonValue value(text);
    if (field->kind != FieldKind::kColour) {
      if (!kNumber.match(text).hasMatch()) {
        console.err << kProgram << name << ": \"" << text.toStdString() << "\" is not a number\n";
        exit_code = kExitDataError;
        continue;
      }
      value = QJsonValue(text.toDouble());
    }
    SettingsValues scratch;
    if (auto error = TakeFieldValue(*field, value, scratch)) {
      console.err << kProgram << *error << '\n';
      exit_code = kExitDataError;
      continue;
    }
    changes.push_back({field, field->get(scratch)});
  }
  return exit_code;
}

void ReportWritten(const ControllerSession& session, const DeviceOptions& options, Console& console) {
  console.err << kProgram << "settings written to " << session.controller().path
              << (options.verify ? " and read back unchanged" : " (not read back)") << '\n';
}

}  // namespace

int WriteCommand(HidBackend& backend, const DeviceOptions& options, const std::string& file, Console& console) {
  const std::optional<QByteArray> text = ReadDocument(file, console);
  if (!text) return kExitNoInput;
  const ParsedDocument document = ParseSettingsDocument(*text);
  if (!document.values) {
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

int SetCommand(HidBackend& backend, const DeviceOptions& options, const std::vector<std::string>& assignments,
               Console& console) {
  std::vector<Change> changes;
  if (const int parsed = ParseAssignments(assignments, changes, console); parsed != kExitOk) {
    console.err << kProgram << "nothing was written\n";
    return parsed;
  }
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  for (const Change& change : changes) {
    // The window lets nobody change it on such a controller either.
    if (change.field->key == kPhotoSensitivityKey && !session.controller().photo_sensor) {
      console.err << kProgram << kPhotoSensitivityKey << ": the controller at " << session.controller().path
                  << " has no photo sensor; nothing was written\n";
      return kExitDataError;
    }
  }
  SettingsValues values;
  if (auto failed = session.ReadSettings(values)) return *failed;
  for (const Change& change : changes) change.field->set(values, change.value);
  if (auto failed = session.WriteSettings(values)) return *failed;
  ReportWritten(session, options, console);
  return kExitOk;
}

}  // namespace brindex::ctl
