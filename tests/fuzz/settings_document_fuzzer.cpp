// Arbitrary text through brindexctl's two parsers of untrusted input: the
// settings document that `write` takes and `set`'s NAME=VALUE arguments.
// Whatever they accept must be in range, must be what the text said, and
// must come back unchanged through the document that `read --json` prints;
// whatever they refuse must say why and change nothing.
//
// Input layout (see make_settings_seeds.py):
//   byte 0   bit 0 clear: the rest is a settings document
//            bit 0 set:   the rest is `set`'s arguments, one per line

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "assignments.h"
#include "exit_codes.h"
#include "setting_fields.h"
#include "settings_document.h"

namespace brindex::ctl {
namespace {

// No control character: a message cannot be split into lines of the
// input's making, nor send the terminal commands.
bool Printable(const std::string& text) {
  const QString decoded = QString::fromStdString(text);
  return std::none_of(decoded.begin(), decoded.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

void CheckInRange(const SettingsValues& values) {
  for (const SettingField& field : SettingFields()) {
    const std::int64_t value = field.setting.get(values);
    FUZZ_CHECK(value >= field.setting.min && value <= field.setting.max);
  }
}

// The document `read --json` would print for `values` reads back as them,
// and prints the same again.
void CheckRoundTrip(const SettingsValues& values) {
  const QByteArray printed = SettingsDocument(values);
  const ParsedDocument again = ParseSettingsDocument(printed);
  FUZZ_CHECK(again.errors.empty());
  FUZZ_CHECK(again.values && *again.values == values);
  FUZZ_CHECK(SettingsDocument(*again.values) == printed);
}

void FuzzDocument(const QByteArray& text) {
  const ParsedDocument document = ParseSettingsDocument(text);
  if (!document.values) {
    FUZZ_CHECK(!document.errors.empty());
    for (const std::string& error : document.errors) FUZZ_CHECK(!error.empty() && Printable(error));
    return;
  }
  FUZZ_CHECK(document.errors.empty());
  CheckInRange(*document.values);
  // What was accepted is what the text holds, read by Qt's parser on its own:
  // numbers in the field's unit, colours as #RRGGBB, nothing else beside them.
  const QJsonObject object = QJsonDocument::fromJson(text).object();
  FUZZ_CHECK(object.size() == static_cast<qsizetype>(SettingFields().size()) + 2);
  for (const SettingField& field : SettingFields()) {
    const QJsonValue value = object.value(QString::fromLatin1(field.key.data(), static_cast<qsizetype>(field.key.size())));
    const std::int64_t held = field.setting.get(*document.values);
    switch (field.setting.unit) {
      case SettingUnit::kWhole: FUZZ_CHECK(value.toDouble() == static_cast<double>(held)); break;
      case SettingUnit::kHundredths: FUZZ_CHECK(value.toDouble() == static_cast<double>(held) / 100.0); break;
      case SettingUnit::kColour: FUZZ_CHECK(ParseColour(value.toString()) == static_cast<ColorValue>(held)); break;
    }
  }
  CheckRoundTrip(*document.values);
}

std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  return lines;
}

void FuzzAssignments(const std::vector<std::string>& assignments) {
  std::vector<Change> changes;
  std::ostringstream err;
  const int code = ParseAssignments(assignments, changes, err);
  if (code != kExitOk) {
    FUZZ_CHECK(code == kExitUsage || code == kExitDataError);
    // One or more messages, each a line of its own.
    const std::string text = err.str();
    FUZZ_CHECK(!text.empty() && text.back() == '\n');
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      FUZZ_CHECK(line.starts_with("brindexctl: ") && Printable(line));
      start = end + 1;
    }
    return;
  }
  FUZZ_CHECK(err.str().empty());
  FUZZ_CHECK(changes.size() == assignments.size());
  SettingsValues values;
  for (const Change& change : changes) {
    FUZZ_CHECK(change.value >= change.field->setting.min && change.value <= change.field->setting.max);
    // The value as `read` prints it is taken back as the same value.
    const std::string printed = std::string(change.field->key) + "=" + FormatFieldValue(*change.field, change.value);
    std::vector<Change> again;
    std::ostringstream again_err;
    FUZZ_CHECK(ParseAssignments({printed}, again, again_err) == kExitOk);
    FUZZ_CHECK(again.size() == 1 && again[0].field == change.field && again[0].value == change.value);
    change.field->setting.set(values, change.value);
  }
  // The settings that `set` would write survive `read --json` and `write`.
  CheckRoundTrip(values);
}

}  // namespace
}  // namespace brindex::ctl

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    brindex::ctl::FuzzDocument(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
  } else {
    brindex::ctl::FuzzAssignments(brindex::ctl::Lines(data + 1, size - 1));
  }
  return 0;
}
