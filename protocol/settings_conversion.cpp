#include "settings_conversion.h"

#include <algorithm>

#include "long_strip.h"
#include "setting_table.h"

namespace brindex {
namespace {

constexpr std::int64_t kTicksPerSecond = 25;

// Each setting's bytes go at its place in the table, in the wire form that
// its width there stands for; a width that does not fit the form fails the
// build.

// The controller's 16-bit rule: low byte of (v rem 256), then low byte of
// (v div 256), both truncated toward zero. For 0..65535 this is plain
// little-endian; a negative value not a multiple of 256 gets a high byte one
// above its two's complement, as both parts are truncated toward zero before
// their low bytes are taken.
template <const Setting& setting>
void PutSixteenBit(ReportBytes& report, std::int64_t value) {
  static_assert(setting.report_width == 2);
  report[setting.report_position] = static_cast<std::uint8_t>(value % 256);
  report[setting.report_position + 1] = static_cast<std::uint8_t>(value / 256);
}

template <const Setting& setting>
std::int32_t SixteenBit(const ReportBytes& report) {
  static_assert(setting.report_width == 2);
  return report[setting.report_position] + 256 * report[setting.report_position + 1];
}

template <const Setting& setting>
void PutByte(ReportBytes& report, std::int64_t value) {
  static_assert(setting.report_width == 1);
  report[setting.report_position] = static_cast<std::uint8_t>(value);
}

template <const Setting& setting>
std::int32_t Byte(const ReportBytes& report) {
  static_assert(setting.report_width == 1);
  return report[setting.report_position];
}

// Green, red, blue on the wire.
template <const Setting& setting>
void PutColour(ReportBytes& report, ColourValue colour) {
  static_assert(setting.report_width == 3);
  report[setting.report_position] = Green(colour);
  report[setting.report_position + 1] = Red(colour);
  report[setting.report_position + 2] = Blue(colour);
}

template <const Setting& setting>
ColourValue Colour(const ReportBytes& report) {
  static_assert(setting.report_width == 3);
  const std::size_t at = setting.report_position;
  return ColourOf(report[at + 1], report[at], report[at + 2]);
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
  PutSixteenBit<settings::kLedCount>(ReportBuffer, values.LEDs_all);
  PutSixteenBit<settings::kIdleLedCount>(ReportBuffer, values.Idle_LEDs);
  PutColour<settings::kMainColour>(ReportBuffer, values.MainColorValue);
  PutColour<settings::kIdleColour>(ReportBuffer, values.IdleColorValue);
  PutSixteenBit<settings::kOnTime>(ReportBuffer, OnTimeTicks(values.LEDs_all, values.ON_time));
  PutSixteenBit<settings::kDelayTime>(ReportBuffer, std::int64_t{values.Delay_time} * kTicksPerSecond);
  PutByte<settings::kSensorTime>(ReportBuffer, SensorTicks(values.Sensor_time));
  PutSixteenBit<settings::kPhotoTime>(ReportBuffer, values.Photo_time);
  PutSixteenBit<settings::kPhotoLevel>(ReportBuffer, values.PhotoLevel);
}

SettingsValues DecodeSettingsReport(const std::uint8_t* data, std::size_t count) {
  const ReportBytes answer = AnswerAsReport(data, count);
  SettingsValues values;
  values.LEDs_all = Clamped(settings::kLedCount, SixteenBit<settings::kLedCount>(answer));
  values.Idle_LEDs = Clamped(settings::kIdleLedCount, SixteenBit<settings::kIdleLedCount>(answer));
  values.MainColorValue = Colour<settings::kMainColour>(answer);
  values.IdleColorValue = Colour<settings::kIdleColour>(answer);

  // The long-strip test uses the count as the field holds it, not the wire's.
  const std::int32_t on_ticks = SixteenBit<settings::kOnTime>(answer);
  if (IsLongStrip(values.LEDs_all)) {
    const std::int64_t seconds = LongStripSeconds(on_ticks, LongStripFactor(values.LEDs_all));
    values.ON_time = static_cast<std::int32_t>(Clamped(settings::kOnTime, seconds));
  } else {
    values.ON_time = ShortTicksToSeconds(settings::kOnTime, on_ticks);
  }
  values.Delay_time = ShortTicksToSeconds(settings::kDelayTime, SixteenBit<settings::kDelayTime>(answer));
  // ticks / 25 s = ticks x 4 hundredths, exact; the field's range is less
  // than a byte of ticks can say.
  values.Sensor_time = Clamped(settings::kSensorTime, Byte<settings::kSensorTime>(answer) * 4);
  values.Photo_time = Clamped(settings::kPhotoTime, SixteenBit<settings::kPhotoTime>(answer));
  values.PhotoLevel = Clamped(settings::kPhotoLevel, SixteenBit<settings::kPhotoLevel>(answer));
  return values;
}

std::optional<SettingsValues> DecodeAnswer(const std::uint8_t* data, std::size_t count) {
  if (data == nullptr || count < kMinAnswerDataBytes) return std::nullopt;
  return DecodeSettingsReport(data, count);
}

}  // namespace brindex
