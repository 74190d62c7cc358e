#pragma once
// The settings document: the JSON form of a controller's settings that
// `read --json` prints and `write` takes. It is stored by users, so its keys,
// types and units stay as they are; a change needs a new "version".
//
//   {"format": "brindex-settings", "version": 1, "led_count": 300, ...}

#include <QByteArray>
#include <QJsonValue>

#include <optional>
#include <string>
#include <vector>

#include "protocol/settings_values.h"
#include "setting_fields.h"

namespace brindex::ctl {

inline constexpr const char* kDocumentFormat = "brindex-settings";
inline constexpr int kDocumentVersion = 1;

// Either the settings or every reason why the document was refused (one
// sentence each, naming the key concerned).
struct ParsedDocument {
  std::optional<SettingsValues> values;
  std::vector<std::string> errors;
};

// The document for `values`, keys in a fixed order, ending in a newline.
QByteArray SettingsDocument(const SettingsValues& values);

// Checks the whole document: JSON syntax (with the character offset), the
// format and version, unknown, missing and duplicate keys, types, ranges,
// decimals and colours.
ParsedDocument ParseSettingsDocument(const QByteArray& text);

// Checks one value of a field, as the document holds it; on success puts it
// into `values` (in the field's unit) and returns nothing, otherwise returns
// why it was refused, starting with the key.
std::optional<std::string> TakeFieldValue(const SettingField& field, const QJsonValue& value,
                                          SettingsValues& values);

// A colour "#RRGGBB" (either case) as a colour value; nothing when malformed.
std::optional<ColourValue> ParseColour(const QString& text);

}  // namespace brindex::ctl
