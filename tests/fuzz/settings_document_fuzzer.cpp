// Arbitrary text through brindexctl's two parsers of untrusted input: the
// settings document that `write` takes and `set`'s NAME=VALUE arguments.
// Whatever they accept must be in range, must be what the text said, and
// must come back unchanged through the document that `read --json` prints;
// whatever they refuse must say why and change nothing. Any text, quoted for
// a message, must be one printable line that reads back as that text.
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
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "assignments.h"
#include "exit_codes.h"
#include "quoted_text.h"
#include "setting_fields.h"
#include "settings_document.h"

namespace brindex::ctl {
namespace {

// The code points of well-formed UTF-8, decoded here by hand; nothing when
// the text is no such UTF-8 (a stray continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, a sequence cut off).
std::optional<std::vector<char32_t>> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> decoded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte gives the sequence's length, its own bits of the code
    // point, and the smallest code point that needs that length.
    struct Form {
      unsigned char mask, lead;
      std::size_t length;
      char32_t smallest;
    };
    constexpr Form kForms[] = {
        {0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Form* form = std::find_if(std::begin(kForms), std::end(kForms),
                                    [lead](const Form& f) { return (lead & f.mask) == f.lead; });
    if (form == std::end(kForms)) return std::nullopt;
    const std::size_t length = form->length;
    const char32_t smallest = form->smallest;
    char32_t code_point = lead & static_cast<unsigned char>(~form->mask);
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return std::nullopt;
    }
    decoded.push_back(code_point);
    i += length;
  }
  return decoded;
}

// A character that may stand in a message as it is: no control character
// (C0, DEL, C1), which could split the message into lines of the input's
// making or send the terminal commands; no line or paragraph separator; and
// no format character, which could reorder how the rest of the line shows
// or hide itself. The bidirectional and zero-width ones are named here from
// Unicode's lists; Qt's character table gives the rest of category Cf.
bool MayStandAsItIs(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0x2028 || c == 0x2029) return false;
  if (c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
      (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF) {
    return false;
  }
  return QChar::category(c) != QChar::Other_Format;
}

// One line that a terminal shows as it reads: well-formed UTF-8 of such
// characters only.
bool Printable(const std::string& text) {
  const std::optional<std::vector<char32_t>> decoded = DecodeUtf8(text);
  return decoded && std::all_of(decoded->begin(), decoded->end(), MayStandAsItIs);
}

void AppendUtf16(std::u16string& text, char32_t c) {
  if (c > 0xFFFF) {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    text += static_cast<char16_t>(c);
  }
}

// The text inside a quoted one, read back by the escapes that Quoted
// documents, as UTF-16; nothing when the quotes do not close exactly at the
// end or an escape is not one of those.
std::optional<std::u16string> Unquoted(const std::vector<char32_t>& quoted) {
  if (quoted.size() < 2 || quoted.front() != U'"') return std::nullopt;
  std::u16string text;
  const auto put = [&text](char32_t c) { AppendUtf16(text, c); };
  const auto hex = [&quoted](std::size_t from, std::size_t digits) -> std::optional<char32_t> {
    if (from + digits > quoted.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t k = from; k < from + digits; ++k) {
      const char32_t d = quoted[k];
      if (d >= U'0' && d <= U'9') {
        value = value * 16 + (d - U'0');
      } else if (d >= U'a' && d <= U'f') {
        value = value * 16 + (d - U'a' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  };
  for (std::size_t i = 1; i < quoted.size(); ++i) {
    const char32_t c = quoted[i];
    if (c == U'"') {
      if (i + 1 != quoted.size()) return std::nullopt;
      return text;
    }
    if (c != U'\\') {
      put(c);
      continue;
    }
    if (++i == quoted.size()) return std::nullopt;
    switch (quoted[i]) {
      case U'"': put(U'"'); break;
      case U'\\': put(U'\\'); break;
      case U'n': put(U'\n'); break;
      case U'r': put(U'\r'); break;
      case U't': put(U'\t'); break;
      case U'u':
      case U'U': {
        const std::size_t digits = quoted[i] == U'u' ? 4 : 8;
        const std::optional<char32_t> value = hex(i + 1, digits);
        if (!value || *value > 0x10FFFF) return std::nullopt;
        put(*value);
        i += digits;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Quoted text is one printable line that reads back as exactly the text:
// no two texts can give the same message.
void CheckQuoted(const std::string& quoted, const std::u16string& text) {
  FUZZ_CHECK(Printable(quoted));
  const std::optional<std::u16string> back = Unquoted(*DecodeUtf8(quoted));
  FUZZ_CHECK(back && *back == text);
}

// The input as raw UTF-16 units, which can hold surrogates without
// partners, as a JSON escape can; and as UTF-8, as `set`'s arguments come,
// where every character of well-formed UTF-8 must come back.
void CheckQuotedForms(const QByteArray& bytes) {
  const QString units(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
  CheckQuoted(Quoted(units), units.toStdU16String());
  const std::string utf8 = bytes.toStdString();
  const std::string quoted = Quoted(std::string_view(utf8));
  FUZZ_CHECK(Printable(quoted));
  if (const std::optional<std::vector<char32_t>> decoded = DecodeUtf8(utf8)) {
    std::u16string text;
    for (const char32_t c : *decoded) AppendUtf16(text, c);
    CheckQuoted(quoted, text);
  }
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
  CheckQuotedForms(text);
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
      case SettingUnit::kColour: FUZZ_CHECK(ParseColour(value.toString()) == static_cast<ColourValue>(held)); break;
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
  for (const std::string& assignment : assignments) CheckQuotedForms(QByteArray::fromStdString(assignment));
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
