#include "settings_conversion.h"

#include <algorithm>

#include "long_strip.h"
#include "setting_table.h"

namespace brindex {
namespace {

constexpr std::int64_t kTicksPerSecond = 25;

// The controller's 16-bit rule: low byte of (v rem 256), then low byte of
// (v div 256), both truncated toward zero. For 0..65535 this is plain
// little-endian; a negative value not a multiple of 256 gets a high byte one
// above its two's complement, as both parts are truncated toward zero before
// their low bytes are taken.
void PutSixteenBit(ReportBytes& report, std::size_t position, std::int64_t value) {
  report[position] = static_cast<std::uint8_t>(value % 256);
  report[position + 1] = static_cast<std::uint8_t>(value / 256);
}

void PutColor(ReportBytes& report, std::size_t position, ColorValue color) {
  report[position] = static_cast<std::uint8_t>(color >> 8);        // green
  report[position + 1] = static_cast<std::uint8_t>(color);         // red
  report[position + 2] = static_cast<std::uint8_t>(color >> 16);   // blue
}

// The ON time in ticks is a signed 32-bit number before it goes on the
// wire: a result beyond 32 bits keeps its low 32 bits.
std::int32_t OnTimeTicks(std::int32_t leds, std::int32_t seconds) {
  const std::int64_t ticks = IsLongStrip(leds)
      ? LongStripTicks(seconds, LongStripFactor(leds))
      : std::int64_t{seconds} * kTicksPerSecond;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
}

// Whole ticks in a time held in hundredths of a second, truncated. Done in
// integers so that every sensor byte read from the controller is written back
// unchanged (an extended product would lose a tick at 2.12 s and 2.36 s).
std::int64_t SensorTicks(std::int32_t hundredths) {
  return std::int64_t{hundredths} * kTicksPerSecond / 100;
}

// Reads data byte `index`, or 0 past the end of a short answer.
class AnswerBytes {
 public:
  AnswerBytes(const std::uint8_t* data, std::size_t count) : data_(data), count_(count) {}
  std::int32_t Byte(std::size_t index) const {
    return data_ != nullptr && index < count_ ? data_[index] : 0;
  }
  std::int32_t Word(std::size_t index) const { return Byte(index) + 256 * Byte(index + 1); }
  ColorValue Color(std::size_t index) const {  // green, red, blue on the wire
    return static_cast<ColorValue>(Byte(index + 1) + 256 * Byte(index) + 65536 * Byte(index + 2));
  }

 private:
  const std::uint8_t* data_;
  std::size_t count_;
};

// ticks / 25 rounded to whole seconds and limited to the setting's range; a
// tick count over 25 never falls on a half, so rounding up from x.5 cannot arise.
std::int32_t ShortTicksToSeconds(const Setting& setting, std::int32_t ticks) {
  return Clamped(setting, (ticks + 12) / 25);
}

}  // namespace

void BuildReadRequest(ReportBytes& ReportBuffer) {
  ClearReport(ReportBuffer);
  ReportBuffer[pos::kCommand] = kReadCommand;
}

void BuildWriteReport(ReportBytes& ReportBuffer, const SettingsValues& values) {
  ClearReport(ReportBuffer);
  ReportBuffer[pos::kCommand] = kWriteCommand;
  PutSixteenBit(ReportBuffer, pos::kLedCount, values.LEDs_all);
  PutSixteenBit(ReportBuffer, pos::kIdleLedCount, values.Idle_LEDs);
  PutColor(ReportBuffer, pos::kMainColor, values.MainColorValue);
  PutColor(ReportBuffer, pos::kIdleColor, values.IdleColorValue);
  PutSixteenBit(ReportBuffer, pos::kOnTime, OnTimeTicks(values.LEDs_all, values.ON_time));
  PutSixteenBit(ReportBuffer, pos::kDelayTime, std::int64_t{values.Delay_time} * kTicksPerSecond);
  ReportBuffer[pos::kSensorTime] = static_cast<std::uint8_t>(SensorTicks(values.Sensor_time));
  PutSixteenBit(ReportBuffer, pos::kPhotoTime, values.Photo_time);
  PutSixteenBit(ReportBuffer, pos::kPhotoLevel, values.PhotoLevel);
}

SettingsValues DecodeSettingsReport(const std::uint8_t* data, std::size_t count) {
  // Data byte i is report position i + 1.
  const AnswerBytes answer(data, count);
  constexpr std::size_t kData = 1;
  SettingsValues values;
  values.LEDs_all = Clamped(settings::kLedCount, answer.Word(pos::kLedCount - kData));
  values.Idle_LEDs = Clamped(settings::kIdleLedCount, answer.Word(pos::kIdleLedCount - kData));
  values.MainColorValue = answer.Color(pos::kMainColor - kData);
  values.IdleColorValue = answer.Color(pos::kIdleColor - kData);

  // The long-strip test uses the count as the field holds it, not the wire's.
  const std::int32_t on_ticks = answer.Word(pos::kOnTime - kData);
  if (IsLongStrip(values.LEDs_all)) {
    const std::int64_t seconds = LongStripSeconds(on_ticks, LongStripFactor(values.LEDs_all));
    values.ON_time = static_cast<std::int32_t>(Clamped(settings::kOnTime, seconds));
  } else {
    values.ON_time = ShortTicksToSeconds(settings::kOnTime, on_ticks);
  }
  values.Delay_time = ShortTicksToSeconds(settings::kDelayTime, answer.Word(pos::kDelayTime - kData));
  // ticks / 25 s = ticks x 4 hundredths, exact; the field's range is less
  // than a byte of ticks can say.
  values.Sensor_time = Clamped(settings::kSensorTime, answer.Byte(pos::kSensorTime - kData) * 4);
  values.Photo_time = Clamped(settings::kPhotoTime, answer.Word(pos::kPhotoTime - kData));
  values.PhotoLevel = Clamped(settings::kPhotoLevel, answer.Word(pos::kPhotoLevel - kData));
  return values;
}

}  // namespace brindex
