/*
 * Checks the conversion between the settings and the controller's report in both directions.
 * Settings are built into a report and compared byte by byte, or an answer is filled in field by
 * field, decoded and compared with the expected settings. The positions and widths come from the
 * settings table, while a few tests use literal bytes to pin the layout itself. Writing wraps
 * values that do not fit, whereas decoding limits most fields to their ranges, so a round trip
 * keeps only values within them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "protocol/setting_table.h"
#include "protocol/settings_conversion.h"

namespace brindex {
namespace {

using Bytes = std::vector<std::uint8_t>;

ReportBytes WriteReport(const SettingsValues& values) {
  ReportBytes report;
  report.fill(0xAA);  // leftovers of an earlier command must not survive
  BuildWriteReport(report, values);
  return report;
}

// The setting's bytes in the report.
Bytes At(const ReportBytes& report, const Setting& setting) {
  // Report positions count the report ID as byte 0, so they index the report directly.
  const auto start = report.begin() + static_cast<std::ptrdiff_t>(setting.report_position);
  return Bytes(start, start + static_cast<std::ptrdiff_t>(setting.report_width));
}

// An answer's data bytes (no report ID) with the given fields filled in; data
// byte i is report position i + 1.
struct Answer {
  std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kMinAnswerDataBytes, 0);
  Answer& Put(const Setting& setting, const Bytes& bytes) {
    // An answer lacks the report ID, so a field lies one byte earlier here than in the report. The
    // bytes are copied without a bounds check: the field must fit in the data.
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(setting.report_position - 1));
    return *this;
  }
  // Low byte first: 300 is stored as 0x2C, 0x01. The value must lie in 0 to 65535, since higher
  // bits are cut off.
  Answer& Word(const Setting& setting, int value) {
    return Put(setting, {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)});
  }
  Answer& Byte(const Setting& setting, int value) { return Put(setting, {static_cast<std::uint8_t>(value)}); }
  SettingsValues Decode() const { return DecodeSettingsReport(data.data(), data.size()); }
};

TEST(BuildReadRequest, IsCommandRFollowedByZeros) {
  ReportBytes report;
  report.fill(0x5A);
  BuildReadRequest(report);
  ReportBytes expected{};
  // Byte 0 is the report ID, 0, and the command follows it. The 0x5A filling must be gone from
  // every other byte.
  expected[1] = 0x72;
  EXPECT_EQ(report, expected);
}

TEST(BuildWriteReport, StartValuesGiveTheKnownReport) {
  const SettingsValues start;  // the window's start values
  // Written out as literals rather than through the settings table, so that a wrong position in
  // the table fails here. Numbers of two bytes go low byte first: 0xF4, 0x01 is 500.
  const Bytes head = {0x00, 0x77, 0x01, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0x30, 0x30,
                      0x00, 0xF4, 0x01, 0x77, 0x01, 0x02, 0x0A, 0x00, 0x64, 0x00};
  Bytes expected = head;
  expected.resize(kReportLength, 0);
  const ReportBytes report = WriteReport(start);
  EXPECT_EQ(Bytes(report.begin(), report.end()), expected);
}

TEST(BuildWriteReport, LargestWindowValues) {
  SettingsValues values;
  // The largest count that still uses the short-strip rule, so the ON time is plain ticks of 1/25
  // s: 300 x 25 = 7500 = 0x1D4C.
  values.LEDs_all = 1200;
  values.ON_time = 300;
  values.Delay_time = 300;
  values.Photo_time = 1800;
  values.PhotoLevel = 1000;
  values.Sensor_time = 250;
  values.MainColorValue = 0x563412;
  const ReportBytes report = WriteReport(values);
  EXPECT_EQ(At(report, settings::kOnTime), (Bytes{0x4C, 0x1D}));
  EXPECT_EQ(At(report, settings::kDelayTime), (Bytes{0x4C, 0x1D}));
  // The photo time goes out in its own unit, not in ticks: 1800 is 0x0708.
  EXPECT_EQ(At(report, settings::kPhotoTime), (Bytes{0x08, 0x07}));
  EXPECT_EQ(At(report, settings::kPhotoLevel), (Bytes{0xE8, 0x03}));
  // 2.50 s x 25 = 62.5 ticks, cut to 62 = 0x3E.
  EXPECT_EQ(At(report, settings::kSensorTime), (Bytes{0x3E}));
  EXPECT_EQ(At(report, settings::kMainColour), (Bytes{0x34, 0x12, 0x56}));  // green, red, blue

  values.LEDs_all = 10000;
  EXPECT_EQ(At(WriteReport(values), settings::kLedCount), (Bytes{0x10, 0x27}));
}

TEST(BuildWriteReport, ColourTopByteIsNotSent) {
  SettingsValues values;
  values.IdleColorValue = 0xAB563412;
  const ReportBytes report = WriteReport(values);
  EXPECT_EQ(At(report, settings::kIdleColour), (Bytes{0x34, 0x12, 0x56}));
}

struct SixteenBitCase {
  std::int32_t value;
  std::uint8_t low, high;
};

TEST(BuildWriteReport, SixteenBitRuleOverWholeInt32Range) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The high byte comes from a division by 256 that truncates toward zero, not from a shift. So -1
  // / 256 is 0 and -1 gives 0xFF, 0x00, where a shift would give 0xFF, 0xFF; -257 / 256 is -1 and
  // gives 0xFF, 0xFF. Bits above the sixteenth are dropped: 70000 = 0x11170 gives 0x70, 0x11.
  const SixteenBitCase cases[] = {
      {0, 0x00, 0x00},       {3, 0x03, 0x00},     {999, 0xE7, 0x03},
      {65535, 0xFF, 0xFF},   {65536, 0x00, 0x00}, {70000, 0x70, 0x11},
      {-1, 0xFF, 0x00},      {-255, 0x01, 0x00},  {-256, 0x00, 0xFF},
      {-257, 0xFF, 0xFF},    {-65536, 0x00, 0x00}, {kMax, 0xFF, 0xFF},
      {kMin, 0x00, 0x00},    {kMin + 1, 0x01, 0x01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SettingsValues values;
    values.Idle_LEDs = c.value;
    values.Photo_time = c.value;
    values.PhotoLevel = c.value;
    const ReportBytes report = WriteReport(values);
    const Bytes expected = {c.low, c.high};
    EXPECT_EQ(At(report, settings::kIdleLedCount), expected);
    EXPECT_EQ(At(report, settings::kPhotoTime), expected);
    EXPECT_EQ(At(report, settings::kPhotoLevel), expected);
  }
}

struct OnTimeCase {
  std::int32_t leds, seconds, ticks;
};

TEST(BuildWriteReport, OnTimeTicksShortAndLongStrips) {
  // Up to 1200 LEDs the ticks are seconds x 25. Above that they are divided by the strip's factor
  // and rounded to nearest: with 10000 LEDs the factor is 8.8, so 1 s is 25 / 8.8 = 2.84, sent as
  // 3, and 300 s is 7500 / 8.8 = 852.3, sent as 852.
  const OnTimeCase cases[] = {
      {1, 20, 500},      {1200, 20, 500},  {1201, 20, 473},  // 500 / 1.05688 = 473.09
      {10000, 1, 3},     {10000, 300, 852}, {1201, 300, 7096},
      {1200, 300, 7500}, {1, 1, 25},        {5000, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leds << " LEDs, " << c.seconds << " s");
    SettingsValues values;
    values.LEDs_all = c.leds;
    values.ON_time = c.seconds;
    const ReportBytes report = WriteReport(values);
    const Bytes on = At(report, settings::kOnTime);
    EXPECT_EQ(on[0] + 256 * on[1], c.ticks);
  }
}

TEST(BuildWriteReport, TimesBeyondTheWindowWrapWithoutOverflow) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  SettingsValues values;
  values.ON_time = kMax;     // 25 x (2^31 - 1) = 0xC'7FFF'FFE7
  values.Delay_time = kMax;
  values.Sensor_time = kMax;  // 25 x (2^31 - 1) / 100 = 536870911 = 0x1FFF'FFFF
  ReportBytes report = WriteReport(values);
  EXPECT_EQ(At(report, settings::kOnTime), (Bytes{0xE7, 0xFF}));
  EXPECT_EQ(At(report, settings::kDelayTime), (Bytes{0xE7, 0xFF}));
  EXPECT_EQ(At(report, settings::kSensorTime), Bytes{0xFF});

  // 25 x -2^31 has zeros in its low 16 bits, so both bytes are 0. The product needs more than 32
  // bits before it is cut.
  values.ON_time = kMin;
  values.Delay_time = kMin;
  values.Sensor_time = -10;  // -2.5 ticks truncate to -2
  report = WriteReport(values);
  EXPECT_EQ(At(report, settings::kOnTime), (Bytes{0x00, 0x00}));
  EXPECT_EQ(At(report, settings::kDelayTime), (Bytes{0x00, 0x00}));
  EXPECT_EQ(At(report, settings::kSensorTime), Bytes{0xFE});

  // A long strip with an absurd ON time: 25 x (2^31 - 1) / 1.05688 is beyond
  // 32 bits; only defined behaviour matters here (the sanitizer build checks).
  values.LEDs_all = 1201;
  values.ON_time = kMax;
  values.Sensor_time = 0;
  report = WriteReport(values);
  EXPECT_EQ(report[pos::kCommand], kWriteCommand);
}

struct SensorCase {
  std::int32_t hundredths;
  std::uint8_t ticks;
};

TEST(BuildWriteReport, SensorTimeIsWholeTicksTruncated) {
  // One tick is 4 hundredths. The fraction is dropped, however large: 211 x 25 / 100 = 52.75 gives
  // 52, and 212 gives exactly 53.
  const SensorCase cases[] = {
      {0, 0},    {4, 1},    {10, 2},  // 0.1 s x 25 = 2.5
      {211, 52}, {212, 53}, {213, 53}, {236, 59}, {250, 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hundredths);
    SettingsValues values;
    values.Sensor_time = c.hundredths;
    EXPECT_EQ(At(WriteReport(values), settings::kSensorTime), Bytes{c.ticks});
  }
}

TEST(DecodeSettingsReport, AllZeroAnswer) {
  const SettingsValues decoded = Answer{}.Decode();
  // Each field is overwritten below, so no start value can hide a field that was not decoded.
  // Fields whose range begins at 1 are raised to 1; the others stay 0.
  SettingsValues expected;
  expected.LEDs_all = 1;
  expected.Idle_LEDs = 0;
  expected.MainColorValue = 0;
  expected.IdleColorValue = 0;
  expected.ON_time = 1;
  expected.Delay_time = 1;
  expected.Sensor_time = 0;
  expected.Photo_time = 1;
  expected.PhotoLevel = 0;
  EXPECT_EQ(decoded, expected);
}

TEST(DecodeSettingsReport, AllOnesAnswer) {
  Answer answer;
  std::fill(answer.data.begin(), answer.data.end(), 0xFF);
  const SettingsValues decoded = answer.Decode();
  SettingsValues expected;
  expected.LEDs_all = 10000;
  // The idle count is the one number that keeps its full 16 bits; the rest are limited.
  expected.Idle_LEDs = 65535;
  expected.MainColorValue = 0xFFFFFF;
  expected.IdleColorValue = 0xFFFFFF;
  expected.ON_time = 300;  // round(65535 x 8.8 / 25) = 23068, limited
  expected.Delay_time = 300;
  expected.Sensor_time = 250;
  expected.Photo_time = 1800;
  expected.PhotoLevel = 1000;
  EXPECT_EQ(decoded, expected);
}

struct DecodeOnCase {
  int wire_leds, ticks, leds, seconds;
};

TEST(DecodeSettingsReport, OnTimeShortAndLongStrips) {
  // Ticks become seconds by rounding to nearest: 37 / 25 = 1.48 gives 1 and 38 / 25 = 1.52 gives
  // 2. Limits come after rounding, so 7513 / 25 = 300.52 rounds to 301 and ends as 300, and 0 is
  // raised to 1. On a long strip the factor is multiplied back in: 473 x 1.05688 / 25 = 19.996
  // gives 20.
  const DecodeOnCase cases[] = {
      {1200, 37, 1200, 1},     {1200, 38, 1200, 2},     {1200, 0, 1200, 1},
      {1200, 62, 1200, 2},     {1200, 63, 1200, 3},     {1200, 7488, 1200, 300},
      {1200, 7513, 1200, 300}, {1201, 473, 1201, 20},
      {1250, 1875, 1250, 83},  // factor 1.1 rounded up; product just above 82.5
      {65535, 100, 10000, 35},  // limited count decides the factor: 8.8
      {0, 500, 1, 20},          // count 0 becomes 1: ticks of 1/25 s
      {10001, 0, 10000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wire_leds << " LEDs, " << c.ticks << " ticks");
    const SettingsValues decoded =
        Answer{}.Word(settings::kLedCount, c.wire_leds).Word(settings::kOnTime, c.ticks).Decode();
    EXPECT_EQ(decoded.LEDs_all, c.leds);
    EXPECT_EQ(decoded.ON_time, c.seconds);
  }
}

TEST(DecodeSettingsReport, DelayFollowsShortTicksOnEveryStrip) {
  // The strip is set to 10000 LEDs to show that the delay ignores the factor: 500 ticks stay 20 s,
  // where 8.8 would make them 176 s.
  const int cases[][2] = {{0, 1}, {37, 1}, {38, 2}, {500, 20}, {7488, 300}, {7513, 300}, {65535, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    const SettingsValues decoded =
        Answer{}.Word(settings::kLedCount, 10000).Word(settings::kDelayTime, c[0]).Decode();
    EXPECT_EQ(decoded.Delay_time, c[1]);
  }
}

TEST(DecodeSettingsReport, PhotoFieldsAreLimited) {
  const int cases[][4] = {
      // wire time, wire level, time, level
      {0, 0, 1, 0}, {1800, 999, 1800, 999}, {1801, 1001, 1800, 1000}, {65535, 65535, 1800, 1000}};
  for (const auto& c : cases) {
    // The last two rows go beyond both upper limits, first by one and then as far as the wire
    // allows.
    const SettingsValues decoded =
        Answer{}.Word(settings::kPhotoTime, c[0]).Word(settings::kPhotoLevel, c[1]).Decode();
    EXPECT_EQ(decoded.Photo_time, c[2]);
    EXPECT_EQ(decoded.PhotoLevel, c[3]);
  }
}

TEST(DecodeSettingsReport, SensorBytesRoundTripUnchanged) {
  for (int byte = 0; byte <= 255; ++byte) {
    SCOPED_TRACE(byte);
    const SettingsValues decoded = Answer{}.Byte(settings::kSensorTime, byte).Decode();
    // Byte 62 is 248 hundredths; 63 would be 252 and is limited to 250.
    EXPECT_EQ(decoded.Sensor_time, std::min(byte * 4, 250));
    // Writing 250 gives 62.5 ticks, cut to 62, so bytes up to 62 come back unchanged and larger
    // ones come back as 62.
    EXPECT_EQ(At(WriteReport(decoded), settings::kSensorTime), Bytes{static_cast<std::uint8_t>(std::min(byte, 62))});
  }
}

TEST(DecodeSettingsReport, ColoursAndPhotoLevelRoundTrip) {
  Answer answer;
  // On the wire the order is green, red, blue, while the value holds red in its lowest byte: 0x34,
  // 0x12, 0x56 becomes 0x563412.
  answer.Put(settings::kMainColour, {0x34, 0x12, 0x56}).Put(settings::kIdleColour, {0x01, 0x02, 0x03});
  answer.Word(settings::kPhotoLevel, 999);
  const SettingsValues decoded = answer.Decode();
  EXPECT_EQ(decoded.MainColorValue, 0x563412u);
  EXPECT_EQ(decoded.IdleColorValue, 0x030102u);
  EXPECT_EQ(decoded.PhotoLevel, 999);
  const ReportBytes report = WriteReport(decoded);
  EXPECT_EQ(At(report, settings::kMainColour), (Bytes{0x34, 0x12, 0x56}));
  EXPECT_EQ(At(report, settings::kIdleColour), (Bytes{0x01, 0x02, 0x03}));
  EXPECT_EQ(At(report, settings::kPhotoLevel), (Bytes{0xE7, 0x03}));
}

TEST(DecodeSettingsReport, IgnoresCommandByteAndBytesFrom20On) {
  Answer plain;
  plain.Word(settings::kLedCount, 1500).Word(settings::kOnTime, 700).Word(settings::kPhotoLevel, 321);
  Answer noisy = plain;
  noisy.data[0] = 0x77;
  // Data byte 20 is report position 21, the first after the decoded fields. The answer is then
  // lengthened to 64 bytes, which must not change the result either.
  std::fill(noisy.data.begin() + 20, noisy.data.end(), 0xFF);
  noisy.data.resize(64, 0xEE);
  EXPECT_EQ(noisy.Decode(), plain.Decode());
}

TEST(DecodeSettingsReport, NeverReadsPastTheCount) {
  // Exactly sized heap buffers: the sanitizer build traps any read beyond.
  const auto decode_copy = [](const Bytes& bytes) {
    const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return DecodeSettingsReport(copy.get(), bytes.size());
  };
  Answer full;
  std::fill(full.data.begin(), full.data.end(), 0x11);
  EXPECT_EQ(decode_copy(full.data), full.Decode());

  // Shorter than the decoded fields (callers never pass this): the bytes that
  // are not there count as zero.
  Bytes short_answer(full.data.begin(), full.data.begin() + 13);
  // The same 13 bytes with zeros after them, as the expected reading of the short answer.
  Answer padded;
  std::copy(short_answer.begin(), short_answer.end(), padded.data.begin());
  EXPECT_EQ(decode_copy(short_answer), padded.Decode());
  // With a count of 0 the pointer must not be read, so null gives the same settings as an answer
  // of zeros.
  EXPECT_EQ(DecodeSettingsReport(nullptr, 0), Answer{}.Decode());
}

}  // namespace
}  // namespace brindex

namespace brindex {
namespace {

// The one answer rule: 32 data bytes are an answer, 31 are none.
TEST(DecodeAnswer, TakesThirtyTwoDataBytesAndNoFewer) {
  std::vector<std::uint8_t> data(32, 0);
  data[1] = 0x2C;  // 300 LEDs
  data[2] = 0x01;
  const std::optional<SettingsValues> taken = DecodeAnswer(data.data(), data.size());
  // Stops here when there is no answer, since the next lines dereference it.
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, DecodeSettingsReport(data.data(), data.size()));
  EXPECT_EQ(taken->LEDs_all, 300);
  // The buffer still holds 32 bytes: the count passed in decides, not the memory behind it.
  EXPECT_FALSE(DecodeAnswer(data.data(), 31));
  // A null pointer is no answer, even with a count that would be long enough.
  EXPECT_FALSE(DecodeAnswer(nullptr, 64));
}

}  // namespace
}  // namespace brindex
