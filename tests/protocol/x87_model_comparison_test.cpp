// Whole-domain comparisons of the conversion with a direct model of the x87
// arithmetic in `long double`. They run only where `long double` is the x87
// 80-bit format; the conversion itself never uses `long double`.
//
// The model forces every rounding point: each extended product or quotient is
// stored to a volatile long double, the long-strip factor and the colour
// factor to a volatile double. Rounding to an integer uses rint (the x87's
// frndint) in the default mode, which is to nearest, ties to even.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "protocol/colour_value.h"
#include "protocol/long_strip.h"
#include "protocol/setting_table.h"
#include "protocol/settings_conversion.h"

namespace brindex {
namespace {

constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64;

class X87Model : public testing::Test {
 protected:
  void SetUp() override {
    if (!kLongDoubleIsX87) GTEST_SKIP() << "long double is not the x87 80-bit format here";
  }
};

double ModelFactor(std::int32_t leds) {
  volatile long double product = static_cast<long double>(leds) * 0.88L;
  volatile long double quotient = product / 1000.0L;
  volatile double factor = static_cast<double>(quotient);
  return factor;
}

std::int64_t ModelWriteTicks(std::int32_t leds, std::int32_t seconds) {
  if (leds <= 1200) return std::int64_t{seconds} * 25;
  volatile long double scaled = static_cast<long double>(seconds) * 25.0L;
  volatile long double quotient = scaled / static_cast<long double>(ModelFactor(leds));
  return static_cast<std::int64_t>(std::rint(static_cast<long double>(quotient)));
}

// The ON time the long-strip rule gives before the field's range applies.
std::int64_t ModelLongStripSeconds(double factor, std::int64_t ticks) {
  volatile long double product = static_cast<long double>(ticks) * static_cast<long double>(factor);
  volatile long double quotient = product / 25.0L;
  return static_cast<std::int64_t>(std::rint(static_cast<long double>(quotient)));
}

// ticks / 25 limited to 1..300, then shown rounded halves away from zero.
std::int32_t ModelShortSeconds(std::int64_t ticks) {
  volatile long double quotient = static_cast<long double>(ticks) / 25.0L;
  const long double limited = std::clamp(static_cast<long double>(quotient), 1.0L, 300.0L);
  return static_cast<std::int32_t>(std::round(limited));
}


// The byte that a product rounded to extended gives, with Sensor_time the
// extended number nearest to the two-decimal value.
int ModelExtendedSensorByte(std::int32_t hundredths) {
  volatile long double seconds = static_cast<long double>(hundredths) / 100.0L;
  volatile long double ticks = seconds * 25.0L;
  return static_cast<int>(std::trunc(static_cast<long double>(ticks))) & 0xFF;
}

// The full-bright component for every component c and largest component m,
// model_table[m][c]; every colour's result is made of three entries.
using FullBrightTable = std::vector<std::array<std::uint8_t, 256>>;

FullBrightTable ModelFullBrightTable() {
  FullBrightTable table(256);
  for (std::uint32_t largest = 1; largest <= 255; ++largest) {
    volatile double factor = 255.0 / static_cast<double>(largest);
    for (std::uint32_t c = 0; c <= largest; ++c) {
      // At most 61 significant bits: exact in a 64-bit significand.
      const long double product = static_cast<long double>(c) * static_cast<long double>(factor);
      table[largest][c] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(product));  // truncates
    }
  }
  return table;
}

// An answer's data bytes; ON time and delay are set per case.
class AnswerBuffer {
 public:
  explicit AnswerBuffer(std::int32_t leds) { PutWord(settings::kLedCount, leds); }
  // Data byte i is report position i + 1.
  void PutWord(const Setting& setting, std::int64_t value) {
    data_[setting.report_position - 1] = static_cast<std::uint8_t>(value & 0xFF);
    data_[setting.report_position] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  SettingsValues Decode() const { return DecodeSettingsReport(data_.data(), data_.size()); }

 private:
  std::vector<std::uint8_t> data_ = std::vector<std::uint8_t>(kMinAnswerDataBytes, 0);
};

TEST_F(X87Model, LongStripFactorForEveryLedCount) {
  for (std::int32_t leds = 1; leds <= 10000; ++leds) {
    ASSERT_EQ(LongStripFactor(leds), ModelFactor(leds)) << leds << " LEDs";
  }
}

TEST_F(X87Model, WriteOnTimeForEveryLedCountAndOnTime) {
  SettingsValues values;
  ReportBytes report{};
  for (std::int32_t leds = 1; leds <= 10000; ++leds) {
    values.LEDs_all = leds;
    for (std::int32_t seconds = 1; seconds <= 300; ++seconds) {
      values.ON_time = seconds;
      BuildWriteReport(report, values);
      const std::size_t at = settings::kOnTime.report_position;
      const std::int64_t sent = report[at] + 256 * report[at + 1];
      ASSERT_EQ(sent, ModelWriteTicks(leds, seconds)) << leds << " LEDs, " << seconds << " s";
    }
  }
}

TEST_F(X87Model, DecodeOnTimeForEveryLedCountUpToTheLimit) {
  // Every tick count until the model passes 300 s, then 100 counts beyond.
  // The long-strip arithmetic is compared at every one; the whole decode (the
  // long-strip test on the limited count, the range) at the ends and where the
  // result turns to 2, 150 and 300 s, which keeps the sanitizer build quick.
  // Short strips decode in integers; the next test covers every tick count.
  std::int64_t compared = 0;
  for (std::int32_t leds = 1; leds <= 10000; ++leds) {
    const bool long_strip = leds > 1200;
    const double model_factor = ModelFactor(leds);
    const double factor = LongStripFactor(leds);
    std::vector<std::int64_t> probes = {0, 1, 65535};
    std::int32_t previous = 1;
    std::int64_t beyond_limit = 0;
    for (std::int64_t ticks = 0; ticks <= 65535 && beyond_limit < 100; ++ticks) {
      const std::int64_t unlimited =
          long_strip ? ModelLongStripSeconds(model_factor, ticks) : (ticks + 12) / 25;
      const std::int32_t expected =
          long_strip ? static_cast<std::int32_t>(std::clamp<std::int64_t>(unlimited, 1, 300))
                     : ModelShortSeconds(ticks);
      if (long_strip) {
        ASSERT_EQ(std::clamp<std::int64_t>(LongStripSeconds(ticks, factor), 1, 300), expected)
            << leds << " LEDs, " << ticks << " ticks";
        ++compared;
      }
      if (expected != previous && (expected == 2 || expected == 150 || expected == 300)) {
        probes.insert(probes.end(), {ticks - 1, ticks});
      }
      previous = expected;
      if (unlimited > 300) ++beyond_limit;
    }
    ASSERT_EQ(beyond_limit, 100) << leds << " LEDs never passed the limit";
    ASSERT_EQ(probes.size(), 9u) << leds << " LEDs";

    AnswerBuffer answer(leds);
    for (const std::int64_t ticks : probes) {
      answer.PutWord(settings::kOnTime, ticks);
      const std::int32_t expected = long_strip
          ? static_cast<std::int32_t>(std::clamp<std::int64_t>(ModelLongStripSeconds(model_factor, ticks), 1, 300))
          : ModelShortSeconds(ticks);
      ASSERT_EQ(answer.Decode().ON_time, expected) << leds << " LEDs, " << ticks << " ticks";
    }
  }
  RecordProperty("long_strip_cases", std::to_string(compared));
}

TEST_F(X87Model, DecodeEveryTickCountOfTheShortTimes) {
  // Delay on a long strip, ON time on a strip of exactly 1200 LEDs.
  AnswerBuffer answer(1200);
  for (std::int64_t ticks = 0; ticks <= 65535; ++ticks) {
    answer.PutWord(settings::kOnTime, ticks);
    answer.PutWord(settings::kDelayTime, ticks);
    const SettingsValues decoded = answer.Decode();
    ASSERT_EQ(decoded.Delay_time, ModelShortSeconds(ticks)) << ticks;
    ASSERT_EQ(decoded.ON_time, ModelShortSeconds(ticks)) << ticks;
  }
}

TEST_F(X87Model, SensorTimeEveryByteAndEveryHundredth) {
  for (int byte = 0; byte <= 255; ++byte) {
    std::vector<std::uint8_t> data(kMinAnswerDataBytes, 0);
    data[settings::kSensorTime.report_position - 1] = static_cast<std::uint8_t>(byte);
    volatile long double seconds = static_cast<long double>(byte) / 25.0L;
    const long double limited = std::min(static_cast<long double>(seconds), 2.5L);
    const auto shown = static_cast<std::int32_t>(std::round(limited * 100.0L));
    ASSERT_EQ(DecodeSettingsReport(data.data(), data.size()).Sensor_time, shown) << byte;
  }

  // The write truncates hundredths x 25 / 100 in integers. The product rounded
  // to extended agrees everywhere except 2.12 s and 2.36 s, where it loses a
  // tick and would change a setting read from the controller and written back.
  std::vector<std::int32_t> differing;
  SettingsValues values;
  ReportBytes report{};
  const std::size_t sensor_at = settings::kSensorTime.report_position;
  for (std::int32_t hundredths = 0; hundredths <= 250; ++hundredths) {
    values.Sensor_time = hundredths;
    BuildWriteReport(report, values);
    ASSERT_EQ(report[sensor_at], hundredths * 25 / 100) << hundredths;
    if (ModelExtendedSensorByte(hundredths) != report[sensor_at]) differing.push_back(hundredths);
  }
  EXPECT_EQ(differing, (std::vector<std::int32_t>{212, 236}));
}

TEST_F(X87Model, FullBrightColorForEveryColour) {
  const FullBrightTable model = ModelFullBrightTable();
  for (std::uint32_t value = 1; value < (1u << 24); ++value) {
    const std::uint32_t red = value & 0xFF, green = (value >> 8) & 0xFF, blue = value >> 16;
    const auto& row = model[std::max({red, green, blue})];
    const std::uint32_t expected = row[red] | (row[green] << 8) | (row[blue] << 16);
    ASSERT_EQ(FullBrightColor(value), expected) << std::hex << value;
  }
  // The largest component comes out as 254 for the 110 values whose factor is
  // rounded down.
  int rounded_down = 0;
  for (std::uint32_t largest = 1; largest <= 255; ++largest) {
    if ((FullBrightColor(largest) & 0xFF) == 254) ++rounded_down;
  }
  EXPECT_EQ(rounded_down, 110);
}

}  // namespace
}  // namespace brindex
