// The long-strip rule in exact integer arithmetic against the model of the
// x87 extended arithmetic that the controller's values come from, over every
// LED count of a long strip, every ON time the window can write (and the
// ends of the 32-bit range), and every tick count an answer can carry.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "protocol/long_strip.h"
#include "tests/protocol/extended_number_model.h"

namespace brindex {
namespace {

constexpr std::int32_t kFirstLongStrip = kLongStripAbove + 1;
constexpr std::int32_t kMostLeds = 10000;

TEST(LongStripModel, FactorForEveryLongStrip) {
  for (std::int32_t leds = kFirstLongStrip; leds <= kMostLeds; ++leds) {
    ASSERT_EQ(LongStripFactor(leds), extended_model::LongStripFactor(leds)) << leds << " LEDs";
  }
}

TEST(LongStripModel, TicksForEveryLongStripAndOnTime) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t beyond_window[] = {kMin, kMin + 1, kMin + 2, kMax - 2, kMax - 1, kMax};
  std::int64_t cases = 0;
  const auto compare = [&](std::int32_t leds, double factor, std::int32_t seconds) {
    ASSERT_EQ(LongStripTicks(seconds, factor), extended_model::LongStripTicks(seconds, factor))
        << leds << " LEDs, " << seconds << " s";
    ++cases;
  };
  for (std::int32_t leds = kFirstLongStrip; leds <= kMostLeds; ++leds) {
    const double factor = LongStripFactor(leds);
    // The window writes 1..300 s; the signs matter for the values around it.
    for (std::int32_t seconds = -300; seconds <= 300; ++seconds) {
      ASSERT_NO_FATAL_FAILURE(compare(leds, factor, seconds));
    }
    for (const std::int32_t seconds : beyond_window) {
      ASSERT_NO_FATAL_FAILURE(compare(leds, factor, seconds));
    }
  }
  RecordProperty("cases", std::to_string(cases));
}

TEST(LongStripModel, SecondsForEveryLongStripAndTickCount) {
  constexpr std::int64_t kLargestTicks = (std::int64_t{1} << 40) - 1;
  const std::int64_t beyond_answer[] = {-kLargestTicks, -65535, -1, 65536, kLargestTicks};
  std::int64_t cases = 0;
  for (std::int32_t leds = kFirstLongStrip; leds <= kMostLeds; ++leds) {
    const double factor = LongStripFactor(leds);
    for (std::int64_t ticks = 0; ticks <= 65535; ++ticks) {
      ASSERT_EQ(LongStripSeconds(ticks, factor), extended_model::LongStripSeconds(ticks, factor))
          << leds << " LEDs, " << ticks << " ticks";
    }
    for (const std::int64_t ticks : beyond_answer) {
      ASSERT_EQ(LongStripSeconds(ticks, factor), extended_model::LongStripSeconds(ticks, factor))
          << leds << " LEDs, " << ticks << " ticks";
    }
    cases += 65536 + std::size(beyond_answer);
  }
  RecordProperty("cases", std::to_string(cases));
}

}  // namespace
}  // namespace brindex
