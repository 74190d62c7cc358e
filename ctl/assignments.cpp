/*
 * Turns NAME=VALUE texts into pairs of a field and a checked value. An unknown name or a bad value
 * is reported and the loop goes on, so one run names each of them; a missing equals sign or a
 * repeated name ends it at once. Good assignments stay in `changes` even then, so the caller must
 * heed the exit code before using them.
 */
#include "assignments.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QString>

#include <ostream>
#include <set>

#include "controller_session.h"
#include "quoted_text.h"
#include "settings_document.h"

namespace brindex::ctl {
namespace {

std::string SettingNames() {
  std::string names;
  for (const SettingField& field : SettingFields()) names += (names.empty() ? "" : ", ") + std::string(field.key);
  return names;
}

}  // namespace

int ParseAssignments(const std::vector<std::string>& assignments, std::vector<Change>& changes,
                     std::ostream& err) {
  // Anchored at both ends of the text: a plain "$" also matches before a
  // final newline, and toDouble() would then take "301\n" for 301.
  static const QRegularExpression kNumber(
      QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?")));
  std::set<std::string_view> named;
  int exit_code = kExitOk;
  for (const std::string& assignment : assignments) {
    // Split at the first equals sign: "a=b=c" gives the name "a" and the value "b=c".
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      err << kProgram << "expected NAME=VALUE, found " << Quoted(assignment) << '\n';
      return kExitUsage;
    }
    const std::string name = assignment.substr(0, equals);
    const QString text = QString::fromStdString(assignment.substr(equals + 1));
    const SettingField* field = FindSettingField(name);
    if (field == nullptr) {
      err << kProgram << "unknown setting " << Quoted(name) << "; the settings are " << SettingNames() << '\n';
      exit_code = kExitDataError;
      continue;
    }
    // The set holds views of the field's own key, since a view of the local `name` would dangle
    // after this pass. The name counts as given even if its value then proves bad.
    if (!named.insert(field->key).second) {
      err << kProgram << name << " is given more than once\n";
      return kExitUsage;
    }
    QJsonValue value(text);
    if (field->setting.unit != SettingUnit::kColour) {
      if (!kNumber.match(text).hasMatch()) {
        err << kProgram << name << ": " << Quoted(text) << " is not a number\n";
        exit_code = kExitDataError;
        continue;
      }
      value = QJsonValue(text.toDouble());
    }
    SettingsValues scratch;
    if (auto error = TakeFieldValue(*field, value, scratch)) {
      err << kProgram << *error << '\n';
      exit_code = kExitDataError;
      continue;
    }
    changes.push_back({field, field->setting.get(scratch)});
  }
  return exit_code;
}

}  // namespace brindex::ctl
