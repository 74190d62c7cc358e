#include "settings_document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cmath>

#include "protocol/hundredths_text.h"
#include "quoted_text.h"

namespace brindex::ctl {
namespace {

// Gives the fewest digits that read back as the same double, so a message shows 2.125 and not a
// long binary expansion.
std::string NumberText(double value) {
  return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

std::string TypeName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "true or false";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "an object";
    case QJsonValue::Undefined: break;
  }
  return "nothing";
}

std::string RangeText(const SettingField& field) {
  return FormatFieldValue(field, field.setting.min) + " to " + FormatFieldValue(field, field.setting.max);
}

// Qt reports the offset in bytes of UTF-8; people count characters.
qsizetype CharacterOffset(const QByteArray& text, int byte_offset) {
  // For example, the four bytes of {"é count as three characters, because é takes two bytes.
  return QString::fromUtf8(text.left(byte_offset)).size();
}

// Keys of the top-level object in the order written, duplicates included:
// QJsonDocument keeps only one of two equal keys, which would hide a typo
// that left two values for one setting.
QStringList TopLevelKeys(const QByteArray& text) {
  QStringList keys;
  // Depth is 1 directly inside the top-level object. Brackets within strings do not change it,
  // because the string branch ends in `continue`. The scan does no syntax checks of its own and
  // relies on the text having been parsed successfully before.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  qsizetype string_start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
        if (depth != 1) continue;
        // A string at depth 1 followed by ':' is a key.
        qsizetype next = i + 1;
        while (next < text.size() && QChar::isSpace(static_cast<uchar>(text[next]))) ++next;
        // A string that is a value is followed by a comma or a closing brace instead.
        if (next < text.size() && text[next] == ':') {
          const QByteArray quoted = text.mid(string_start, i - string_start + 1);
          keys << QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString();
        }
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      string_start = i;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return keys;
}

}  // namespace

std::optional<ColourValue> ParseColour(const QString& text) {
  // Anchored at both ends of the text: a plain "$" also matches before a final newline.
  static const QRegularExpression kColour(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
  if (!kColour.match(text).hasMatch()) return std::nullopt;
  const unsigned rgb = text.mid(1).toUInt(nullptr, 16);
  return ColourOf(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                  static_cast<std::uint8_t>(rgb));
}

std::optional<std::string> TakeFieldValue(const SettingField& field, const QJsonValue& value,
                                          SettingsValues& values) {
  const std::string key(field.key);
  if (field.setting.unit == SettingUnit::kColour) {
    if (!value.isString()) return key + ": expected a colour \"#RRGGBB\", found " + TypeName(value);
    const std::optional<ColourValue> colour = ParseColour(value.toString());
    if (!colour) return key + ": " + Quoted(value.toString()) + " is not a colour of the form #RRGGBB";
    field.setting.set(values, *colour);
    return std::nullopt;
  }
  if (!value.isDouble()) return key + ": expected a number, found " + TypeName(value);
  const double number = value.toDouble();
  const double scale = field.setting.unit == SettingUnit::kHundredths ? 100.0 : 1.0;
  // Ranges are checked on the number itself, so that a huge value cannot
  // overflow the conversion below.
  const Setting& setting = field.setting;
  if (!(number >= static_cast<double>(setting.min) / scale && number <= static_cast<double>(setting.max) / scale)) {
    return key + ": " + NumberText(number) + " is out of range " + RangeText(field);
  }
  const double scaled = std::round(number * scale);
  // The nearest double to a two-decimal value is what 2.12 parses to; any
  // other number has a further decimal.
  if (scaled / scale != number) {
    return key + ": " + NumberText(number) +
           (field.setting.unit == SettingUnit::kWhole ? " is not a whole number" : " has more than two decimals");
  }
  field.setting.set(values, static_cast<std::int64_t>(scaled));
  return std::nullopt;
}

// Written by hand, not with QJsonDocument, which sorts the keys: the
// document keeps the order of the window's fields, the order a person reads
// and compares it in.
QByteArray SettingsDocument(const SettingsValues& values) {
  QByteArray text = "{\n";
  text += "  \"format\": \"" + QByteArray(kDocumentFormat) + "\",\n";
  text += "  \"version\": " + QByteArray::number(kDocumentVersion);
  for (const SettingField& field : SettingFields()) {
    const std::int64_t value = field.setting.get(values);
    std::string shown;
    switch (field.setting.unit) {
      case SettingUnit::kWhole: shown = std::to_string(value); break;
      case SettingUnit::kHundredths: shown = ShortestHundredthsText(value); break;
      case SettingUnit::kColour: shown = "\"" + ColourText(static_cast<ColourValue>(value)) + "\""; break;
    }
    text += ",\n  \"" + QByteArray(field.key.data(), static_cast<qsizetype>(field.key.size())) + "\": " +
            QByteArray::fromStdString(shown);
  }
  text += "\n}\n";
  return text;
}

ParsedDocument ParseSettingsDocument(const QByteArray& text) {
  ParsedDocument result;
  // UTF-16 and UTF-32 put zero bytes beside ASCII; UTF-8 text holds none.
  if (text.contains('\0') || text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
    result.errors.push_back("not UTF-8: the document looks like UTF-16 or UTF-32 (zero bytes or a UTF-16 byte "
                            "order mark); save it as UTF-8");
    return result;
  }
  QJsonParseError parse_error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &parse_error);
  if (parse_error.error != QJsonParseError::NoError) {
    result.errors.push_back("JSON syntax error at character " +
                            std::to_string(CharacterOffset(text, parse_error.offset)) + ": " +
                            parse_error.errorString().toStdString());
    return result;
  }
  if (!document.isObject()) {
    result.errors.push_back("expected a JSON object with the settings, found " +
                            std::string(document.isArray() ? "an array" : "something else"));
    return result;
  }
  const QJsonObject object = document.object();

  // Format and version first: a document of another kind is not checked key by key.
  const QJsonValue format = object.value(QStringLiteral("format"));
  if (format.isUndefined()) {
    result.errors.push_back("missing key \"format\": not a brindex settings document");
  } else if (format.toString() != QLatin1String(kDocumentFormat)) {
    result.errors.push_back("format: expected \"" + std::string(kDocumentFormat) + "\", found " +
                            (format.isString() ? Quoted(format.toString()) : TypeName(format)));
  }
  const QJsonValue version = object.value(QStringLiteral("version"));
  if (version.isUndefined()) {
    result.errors.push_back("missing key \"version\"");
  } else if (!version.isDouble() || version.toDouble() != kDocumentVersion) {
    result.errors.push_back("version: " + (version.isDouble() ? NumberText(version.toDouble()) : TypeName(version)) +
                            " is not supported; this brindexctl reads version " + std::to_string(kDocumentVersion));
  }
  if (!result.errors.empty()) return result;

  QSet<QString> seen;
  for (const QString& key : TopLevelKeys(text)) {
    if (seen.contains(key)) result.errors.push_back("key " + Quoted(key) + " appears more than once");
    seen.insert(key);
  }
  for (auto entry = object.begin(); entry != object.end(); ++entry) {
    const QString key = entry.key();
    if (key == QLatin1String("format") || key == QLatin1String("version")) continue;
    if (FindSettingField(key.toStdString()) == nullptr) result.errors.push_back("unknown key " + Quoted(key));
  }
  SettingsValues values;
  for (const SettingField& field : SettingFields()) {
    const QJsonValue value = object.value(QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size())));
    if (value.isUndefined()) {
      result.errors.push_back("missing key \"" + std::string(field.key) + "\"");
      continue;
    }
    if (auto error = TakeFieldValue(field, value, values)) result.errors.push_back(*error);
  }
  if (result.errors.empty()) result.values = values;
  return result;
}

}  // namespace brindex::ctl
