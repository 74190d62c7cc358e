// The settings document: what it accepts, what it refuses and why, and that
// a controller's answer survives the trip through it unchanged.

#include <gtest/gtest.h>

#include <QByteArray>

#include <ostream>
#include <string>
#include <vector>

#include "protocol/settings_conversion.h"
#include "settings_document.h"
#include "support/controller_reports.h"

namespace brindex::ctl {
namespace {

// The example document, with one key's text replaced (or removed when
// `value` is null) or one key added.
QByteArray Document(const std::string& key = {}, const char* value = "", const std::string& extra = {}) {
  // The order and the exact spelling of these entries matter to other tests. The "cut off" case
  // keeps the first 40 bytes, which end just after the key "version", and
  // ReportsEveryProblemAtOnce removes one entry by searching for its text.
  const std::vector<std::pair<std::string, std::string>> entries{
      {"format", "\"brindex-settings\""}, {"version", "1"},
      {"led_count", "300"},             {"standby_led_count", "10"},
      {"on_time_s", "20"},              {"off_delay_s", "15"},
      {"sensor_min_signal_s", "2.12"},  {"photo_min_signal_s", "10"},
      {"photo_sensitivity", "999"},     {"main_colour", "\"#123456\""},
      {"standby_colour", "\"#303000\""}};
  std::string text = "{";
  for (const auto& [name, shown] : entries) {
    // A null value must leave the loop here, because the next statement builds a std::string from
    // it, which is undefined for a null pointer. With the default empty key no entry matches, so
    // the whole example stays.
    if (name == key && value == nullptr) continue;
    // The size is still 1 while only the brace has been written, so the first entry kept gets no
    // comma, even when "format" is the one removed. The value goes in as raw JSON, so a string has
    // to bring its own quotes: "\"#123456\"".
    text += (text.size() > 1 ? ", \"" : "\"") + name + "\": " + (name == key ? std::string(value) : shown);
  }
  // The extra text is appended as it is, after the last entry, so it has to begin with its own
  // comma. It may repeat a key already present, which is how the duplicate case is made.
  text += extra + "}";
  return QByteArray::fromStdString(text);
}

TEST(SettingsDocumentTest, TheExampleDocumentGivesTheWindowsValues) {
  const ParsedDocument parsed = ParseSettingsDocument(Document());
  // ASSERT rather than EXPECT, since the next line dereferences the values and the test must stop
  // when there are none.
  ASSERT_TRUE(parsed.values) << (parsed.errors.empty() ? "" : parsed.errors.front());
  const SettingsValues& v = *parsed.values;
  EXPECT_EQ(v, testing::kExampleValues);
  // #123456 is red 0x12, green 0x34, blue 0x56: on the wire 34 12 56.
  EXPECT_EQ(v.MainColorValue, 0x563412u);
  ReportBytes report{};
  // The value holds red in its lowest byte, 0x12, then green 0x34, then blue 0x56. The report
  // carries green first, so the lower two bytes change places while blue stays third.
  BuildWriteReport(report, v);
  EXPECT_EQ(report[6], 0x34);
  EXPECT_EQ(report[7], 0x12);
  EXPECT_EQ(report[8], 0x56);
}

// One accepted spelling of one setting. The key must be one that Document() writes: with another,
// nothing would be replaced and the plain example would be parsed.
struct GoodCase {
  const char* what;
  std::string key;
  const char* value;
  // For the sensor time the unit is a hundredth of a second, so 2.13 gives 213. For a colour it is
  // the number with red lowest, so #ABCDEF gives 0xEFCDAB.
  std::int64_t expected;  // in the field's unit
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a parameter would be printed as its raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.what; }

class GoodDocumentTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodDocumentTest, IsTaken) {
  const GoodCase& c = GetParam();
  const ParsedDocument parsed = ParseSettingsDocument(Document(c.key, c.value));
  ASSERT_TRUE(parsed.values) << c.what << ": " << (parsed.errors.empty() ? "" : parsed.errors.front());
  // The key that chose the entry to replace also chooses the field to read back, so a value stored
  // under the wrong setting fails here. The other fields are not compared.
  EXPECT_EQ(FindSettingField(c.key)->setting.get(*parsed.values), c.expected) << c.what;
}

// Limits here pair with refused values just beyond them in the bad cases, such as 10000 and 10001
// LEDs. The number counts, not its spelling: 300.0 and 3e2 are both 300, and the last zero of
// 2.120 is no third decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodDocumentTest,
    ::testing::Values(GoodCase{"lowest LED count", "led_count", "1", 1},
                      GoodCase{"highest LED count", "led_count", "10000", 10000},
                      GoodCase{"a whole number written with a fraction", "led_count", "300.0", 300},
                      GoodCase{"an exponent", "led_count", "3e2", 300},
                      GoodCase{"standby count zero", "standby_led_count", "0", 0},
                      GoodCase{"standby count at 16 bits", "standby_led_count", "65535", 65535},
                      GoodCase{"ON time at both ends", "on_time_s", "300", 300},
                      GoodCase{"delay at its lower end", "off_delay_s", "1", 1},
                      GoodCase{"sensor time zero", "sensor_min_signal_s", "0", 0},
                      GoodCase{"sensor time one decimal", "sensor_min_signal_s", "0.1", 10},
                      GoodCase{"sensor time top", "sensor_min_signal_s", "2.5", 250},
                      GoodCase{"sensor time two decimals", "sensor_min_signal_s", "2.13", 213},
                      GoodCase{"sensor time with a trailing zero", "sensor_min_signal_s", "2.120", 212},
                      GoodCase{"photo time top", "photo_min_signal_s", "1800", 1800},
                      GoodCase{"sensitivity zero", "photo_sensitivity", "0", 0},
                      GoodCase{"sensitivity top", "photo_sensitivity", "1000", 1000},
                      GoodCase{"colour in capitals", "main_colour", "\"#ABCDEF\"", 0xEFCDAB},
                      GoodCase{"black", "standby_colour", "\"#000000\"", 0},
                      GoodCase{"white", "standby_colour", "\"#ffffff\"", 0xFFFFFF}));

// Holds a whole document instead of a key and a value, because some cases are not JSON objects at
// all or are not even UTF-8.
struct BadCase {
  const char* what;
  QByteArray document;
  std::string message;  // one of the errors, whole
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

constexpr char kNotUtf8[] =
    "not UTF-8: the document looks like UTF-16 or UTF-32 (zero bytes or a UTF-16 byte order mark); save it as UTF-8";

class BadDocumentTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDocumentTest, IsRefusedWithItsReason) {
  const BadCase& c = GetParam();
  const ParsedDocument parsed = ParseSettingsDocument(c.document);
  EXPECT_FALSE(parsed.values) << c.what;
  // The message must equal one of the errors completely, but others may stand beside it and its
  // position is free. Only the first error is printed on failure, which need not be the closest
  // one.
  EXPECT_NE(std::find(parsed.errors.begin(), parsed.errors.end(), c.message), parsed.errors.end())
      << c.what << ": got " << (parsed.errors.empty() ? std::string("nothing") : parsed.errors.front());
}

// The UTF-16 cases pass their length because a plain C string would end at the first zero byte. In
// the offset case each é takes two bytes, so byte 19 is character 17. The colour given as a
// number, 1193046, equals 0x123456 and is refused all the same, for its type.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDocumentTest,
    ::testing::Values(
        BadCase{"empty", "", "JSON syntax error at character 0: illegal value"},
        BadCase{"cut off", Document().left(40), "JSON syntax error at character 40: unterminated string"},
        BadCase{"offset counts characters, not bytes", "{\"format\": \"\xc3\xa9\xc3\xa9\" \"version\": 1}",
                "JSON syntax error at character 17: unterminated object"},
        BadCase{"not an object", "[1, 2]", "expected a JSON object with the settings, found an array"},
        // As a Windows editor saves "Unicode": little-endian, with a byte order mark.
        BadCase{"UTF-16 with its mark", QByteArray("\xFF\xFE{\0}\0", 6), kNotUtf8},
        BadCase{"UTF-16 without a mark", QByteArray("\0{\0}", 4), kNotUtf8},
        BadCase{"no format", Document("format", nullptr), "missing key \"format\": not a brindex settings document"},
        BadCase{"other format", Document("format", "\"stairs\""),
                "format: expected \"brindex-settings\", found \"stairs\""},
        BadCase{"no version", Document("version", nullptr), "missing key \"version\""},
        BadCase{"later version", Document("version", "2"),
                "version: 2 is not supported; this brindexctl reads version 1"},
        BadCase{"version as text", Document("version", "\"1\""),
                "version: a string is not supported; this brindexctl reads version 1"},
        BadCase{"unknown key", Document({}, "", ", \"led_cuont\": 300"), "unknown key \"led_cuont\""},
        BadCase{"key twice", Document({}, "", ", \"led_count\": 20"), "key \"led_count\" appears more than once"},
        BadCase{"missing key", Document("standby_colour", nullptr), "missing key \"standby_colour\""},
        BadCase{"number as text", Document("led_count", "\"300\""), "led_count: expected a number, found a string"},
        BadCase{"null", Document("on_time_s", "null"), "on_time_s: expected a number, found null"},
        BadCase{"LED count zero", Document("led_count", "0"), "led_count: 0 is out of range 1 to 10000"},
        BadCase{"LED count too high", Document("led_count", "10001"), "led_count: 10001 is out of range 1 to 10000"},
        BadCase{"huge", Document("led_count", "1e300"), "led_count: 1e+300 is out of range 1 to 10000"},
        BadCase{"negative standby count", Document("standby_led_count", "-1"),
                "standby_led_count: -1 is out of range 0 to 65535"},
        BadCase{"standby count past 16 bits", Document("standby_led_count", "65536"),
                "standby_led_count: 65536 is out of range 0 to 65535"},
        BadCase{"ON time zero", Document("on_time_s", "0"), "on_time_s: 0 is out of range 1 to 300"},
        BadCase{"delay too long", Document("off_delay_s", "301"), "off_delay_s: 301 is out of range 1 to 300"},
        BadCase{"fraction of a second", Document("off_delay_s", "2.5"), "off_delay_s: 2.5 is not a whole number"},
        BadCase{"sensor time too long", Document("sensor_min_signal_s", "2.51"),
                "sensor_min_signal_s: 2.51 is out of range 0.00 to 2.50"},
        BadCase{"third decimal", Document("sensor_min_signal_s", "2.125"),
                "sensor_min_signal_s: 2.125 has more than two decimals"},
        BadCase{"tiny third decimal", Document("sensor_min_signal_s", "0.001"),
                "sensor_min_signal_s: 0.001 has more than two decimals"},
        BadCase{"photo time zero", Document("photo_min_signal_s", "0"),
                "photo_min_signal_s: 0 is out of range 1 to 1800"},
        BadCase{"sensitivity too high", Document("photo_sensitivity", "1001"),
                "photo_sensitivity: 1001 is out of range 0 to 1000"},
        BadCase{"colour without #", Document("main_colour", "\"123456\""),
                "main_colour: \"123456\" is not a colour of the form #RRGGBB"},
        BadCase{"colour too short", Document("main_colour", "\"#12345\""),
                "main_colour: \"#12345\" is not a colour of the form #RRGGBB"},
        BadCase{"colour not hex", Document("standby_colour", "\"#12345g\""),
                "standby_colour: \"#12345g\" is not a colour of the form #RRGGBB"},
        // A colour is the seven characters and nothing before or after them.
        BadCase{"colour with a final newline", Document("standby_colour", "\"#0000ff\\n\""),
                "standby_colour: \"#0000ff\\n\" is not a colour of the form #RRGGBB"},
        BadCase{"colour after a newline", Document("standby_colour", "\"\\n#0000ff\""),
                "standby_colour: \"\\n#0000ff\" is not a colour of the form #RRGGBB"},
        BadCase{"colour as number", Document("standby_colour", "1193046"),
                "standby_colour: expected a colour \"#RRGGBB\", found a number"},
        // Text from the document is shown with its control characters
        // escaped: it can neither start a line of its own nor reach the
        // terminal as a command.
        BadCase{"control characters in a value", Document("main_colour", "\"#12\\n\\u001b[2J\\u0085\""),
                "main_colour: \"#12\\n\\u001b[2J\\u0085\" is not a colour of the form #RRGGBB"},
        BadCase{"control characters in a key", Document({}, "", ", \"led\\r\\tcount\": 300"),
                "unknown key \"led\\r\\tcount\""},
        // Nor can it end the quotes early or turn the rest of the line
        // around (a right-to-left override).
        BadCase{"quote and override in a key", Document({}, "", ", \"a\\\"b\\u202ec\": 1"),
                "unknown key \"a\\\"b\\u202ec\""}));

TEST(SettingsDocumentTest, ReportsEveryProblemAtOnce) {
  // The replace needs the exact text of the entry with its comma and space. If it matched nothing,
  // on_time_s would stay and its error would not appear.
  const ParsedDocument parsed =
      ParseSettingsDocument(Document("led_count", "0", ", \"colour\": 1").replace("\"on_time_s\": 20, ", ""));
  // Comparing the whole list also rules out additional errors and fixes their order: the unknown
  // key comes first although it stands last in the document.
  EXPECT_EQ(parsed.errors, (std::vector<std::string>{"unknown key \"colour\"",
                                                      "led_count: 0 is out of range 1 to 10000",
                                                      "missing key \"on_time_s\""}));
}

// What `read --json` prints is what `write` takes, and what it then sends
// is what the controller sent: the document loses nothing.
TEST(SettingsDocumentTest, AnAnswerGoesThroughTheDocumentToTheSameWriteCommand) {
  std::vector<std::vector<std::uint8_t>> answers;
  // All zeros and all ones reach values a document refuses, such as 0 or 65535 LEDs. The round
  // trip can only succeed if decoding brings them into the accepted range first.
  answers.push_back(std::vector<std::uint8_t>(64, 0x00));
  answers.push_back(std::vector<std::uint8_t>(64, 0xFF));
  // 1201 LEDs (a long strip), 473 ticks, sensor byte 53, colours 34 12 56.
  answers.push_back({0x72, 0xB1, 0x04, 0x03, 0x00, 0x34, 0x12, 0x56, 0x30, 0x30, 0x00, 0xD9, 0x01, 0x77, 0x01, 53,
                     0x0A, 0x00, 0xE7, 0x03});
  // Runs through 64 sensor bytes, so a time that two decimals could not carry would show up. The
  // colour bytes all differ, which exposes any swap, and the last two fields sit at their upper
  // limits, 1800 and 1000.
  for (int sensor = 0; sensor <= 63; ++sensor) {
    answers.push_back({0x72, 0x2C, 0x01, 0x0A, 0x00, 1, 2, 3, 4, 5, 6, 0xF4, 0x01, 0x77, 0x01,
                       static_cast<std::uint8_t>(sensor), 0x08, 0x07, 0xE8, 0x03});
  }
  for (int leds : {1, 50, 1200, 1201, 1250, 5000, 10000}) {
    for (int ticks : {0, 3, 37, 473, 852, 7096, 7500}) {
      // Both numbers are sent low byte first: 1201 LEDs become B1 04 and 7500 ticks become 4C 1D.
      // The casts keep just the low eight bits.
      answers.push_back({0x72, static_cast<std::uint8_t>(leds), static_cast<std::uint8_t>(leds >> 8), 0, 0, 0, 0, 0,
                         0, 0, 0, static_cast<std::uint8_t>(ticks), static_cast<std::uint8_t>(ticks >> 8), 0, 0, 0,
                         1, 0, 0, 0});
    }
  }
  for (auto& answer : answers) {
    // The answers written out above have 20 bytes and are padded with zeros to 64; the first two
    // already have that length.
    answer.resize(64, 0);
    const SettingsValues decoded = DecodeSettingsReport(answer.data(), answer.size());
    const QByteArray document = SettingsDocument(decoded);
    const ParsedDocument parsed = ParseSettingsDocument(document);
    ASSERT_TRUE(parsed.values) << document.toStdString() << parsed.errors.front();
    EXPECT_EQ(*parsed.values, decoded) << document.toStdString();
    // Both reports start zeroed, so a byte that the builder leaves alone cannot make them differ.
    ReportBytes direct{};
    ReportBytes through_document{};
    BuildWriteReport(direct, decoded);
    BuildWriteReport(through_document, *parsed.values);
    EXPECT_EQ(through_document, direct) << document.toStdString();
  }
}

TEST(SettingsDocumentTest, IsWrittenInTheDocumentedOrderAndForm) {
  SettingsValues values = testing::kExampleValues;
  EXPECT_EQ(SettingsDocument(values).toStdString(), testing::kExampleDocument);
  values.Sensor_time = 10;
  // The comma in the searched text matters: it makes 10 hundredths appear as 0.1 and not as 0.10.
  // indexOf gives -1 when the text is absent.
  EXPECT_NE(SettingsDocument(values).indexOf("\"sensor_min_signal_s\": 0.1,"), -1);
}

}  // namespace
}  // namespace brindex::ctl
