#pragma once
// Reports as the program and the controller exchange them, for tests: whole
// reports from their leading bytes, the example settings that several suites
// share, and the controller's own side of the exchange, which the scripted
// bus and the simulated hidraw devices both answer with.
//
// Header only and without Qt, so that the Windows build's tests and the
// umockdev harnesses can use it as they are.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "protocol/settings_values.h"

namespace brindex::testing {

using Bytes = std::vector<std::uint8_t>;

// `leading`, then zeros up to `size` bytes.
inline Bytes Padded(std::initializer_list<std::uint8_t> leading, std::size_t size) {
  Bytes report(leading);
  report.resize(size, 0);
  return report;
}

// Settings travel in report positions 2 to 20 of a write command, and in
// positions 1 to 19 of an answer, which has no report ID.
inline constexpr std::size_t kSettingsLength = 19;
inline constexpr std::uint8_t kReadRequestCommand = 0x72;
inline constexpr std::uint8_t kWriteSettingsCommand = 0x77;

// 300 LEDs, 10 in standby, main 34 12 56 (#123456: green, red, blue on the
// wire), standby 30 30 00 (#303000), 500 ticks (20 s), 375 ticks (15 s),
// sensor byte 53 (2.12 s), photo 10 s, sensitivity 999.
inline const Bytes kExampleSettings{0x2C, 0x01, 0x0A, 0x00, 0x34, 0x12, 0x56, 0x30, 0x30, 0x00,
                                    0xF4, 0x01, 0x77, 0x01, 53,   0x0A, 0x00, 0xE7, 0x03};

// kExampleSettings as the window's fields hold them.
inline constexpr SettingsValues kExampleValues{300, 10, 20, 15, 212, 10, 999, 0x563412, 0x003030};

// kExampleSettings as brindexctl's `read` prints them for a controller with
// a photo sensor.
inline constexpr char kExampleText[] =
    "led_count            300\n"
    "standby_led_count    10\n"
    "on_time_s            20\n"
    "off_delay_s          15\n"
    "sensor_min_signal_s  2.12\n"
    "photo_min_signal_s   10\n"
    "photo_sensitivity    999\n"
    "main_colour          #123456\n"
    "standby_colour       #303000\n";

// kExampleSettings as brindexctl prints them with --json.
inline constexpr char kExampleDocument[] =
    "{\n"
    "  \"format\": \"brindex-settings\",\n"
    "  \"version\": 1,\n"
    "  \"led_count\": 300,\n"
    "  \"standby_led_count\": 10,\n"
    "  \"on_time_s\": 20,\n"
    "  \"off_delay_s\": 15,\n"
    "  \"sensor_min_signal_s\": 2.12,\n"
    "  \"photo_min_signal_s\": 10,\n"
    "  \"photo_sensitivity\": 999,\n"
    "  \"main_colour\": \"#123456\",\n"
    "  \"standby_colour\": \"#303000\"\n"
    "}\n";

// A long strip: 1201 LEDs, 3 in standby, main 34 12 56, standby black, 473
// ticks (20 s on a long strip), 375 ticks (15 s), sensor byte 53 (2.12 s),
// photo 10 s, sensitivity 999. What the window tests read, edit and write.
inline const Bytes kLongStripSettings{0xB1, 0x04, 0x03, 0x00, 0x34, 0x12, 0x56, 0x00, 0x00, 0x00,
                                      0xD9, 0x01, 0x77, 0x01, 53,   0x0A, 0x00, 0xE7, 0x03};

// kLongStripSettings as the window's fields hold them.
inline constexpr SettingsValues kLongStripValues{1201, 3, 20, 15, 212, 10, 999, 0x563412, 0};

// `settings` with the standby count (positions 2 and 3 of the 19) set.
inline Bytes WithStandbyCount(Bytes settings, std::uint16_t count) {
  settings[2] = static_cast<std::uint8_t>(count & 0xFF);
  settings[3] = static_cast<std::uint8_t>(count >> 8);
  return settings;
}

// The controller's report descriptor: vendor page, 64-byte input and output
// reports, with report ID 1 on both when numbered.
inline Bytes ControllerReportDescriptor(bool numbered) {
  Bytes descriptor{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};
  if (numbered) descriptor.insert(descriptor.end(), {0x85, 0x01});
  descriptor.insert(descriptor.end(), {0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81,
                                       0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0});
  return descriptor;
}

// The program's 65-byte commands, report ID 0 first.
inline Bytes ReadRequest() { return Padded({0x00, kReadRequestCommand}, 65); }
inline Bytes WriteCommandWith(const Bytes& settings) {
  Bytes report = Padded({0x00, kWriteSettingsCommand}, 65);
  std::copy_n(settings.begin(), std::min(settings.size(), kSettingsLength), report.begin() + 2);
  return report;
}

// The controller's 64-byte answer carrying `settings`; when the device
// numbers its reports, report ID 1 comes first (65 bytes).
inline Bytes AnswerWith(const Bytes& settings, bool numbered = false) {
  const std::size_t id = numbered ? 1 : 0;
  Bytes answer(64 + id, 0);
  if (numbered) answer[0] = 0x01;
  answer[id] = kReadRequestCommand;
  std::copy_n(settings.begin(), std::min(settings.size(), kSettingsLength),
              answer.begin() + static_cast<std::ptrdiff_t>(id + 1));
  return answer;
}

// The controller's side of the exchange: it keeps the settings of each
// write command and answers each read request with them. Not thread-safe:
// its holder serialises the calls.
class StoringController {
 public:
  enum class Mode {
    kStores,       // keeps what is written
    kKeepsItsOwn,  // answers, but ignores write commands
    kSilent,       // answers nothing
  };

  explicit StoringController(Bytes settings = kExampleSettings, Mode mode = Mode::kStores)
      : settings(std::move(settings)), mode(mode) {
    this->settings.resize(kSettingsLength, 0);
  }

  // The reports that answer one written report (65 bytes, report ID first),
  // in the order the device sends them.
  std::vector<Bytes> Answer(const Bytes& written) {
    if (written.size() < 2 + kSettingsLength) return {};
    if (written[1] == kWriteSettingsCommand && mode == Mode::kStores) {
      settings.assign(written.begin() + 2, written.begin() + 2 + kSettingsLength);
    }
    if (written[1] != kReadRequestCommand || mode == Mode::kSilent) return {};
    std::vector<Bytes> reports = before_answer;
    reports.push_back(AnswerWith(settings, numbered));
    return reports;
  }

  Bytes settings;
  Mode mode;
  // Sent before each answer, e.g. reports shorter than an answer.
  std::vector<Bytes> before_answer;
  // The device numbers its reports: report ID 1 before each answer.
  bool numbered = false;
};

}  // namespace brindex::testing

namespace brindex {

// How GoogleTest shows settings in a failure message.
inline void PrintTo(const SettingsValues& v, std::ostream* out) {
  *out << "{LEDs_all " << v.LEDs_all << ", Idle_LEDs " << v.Idle_LEDs << ", ON_time " << v.ON_time
       << ", Delay_time " << v.Delay_time << ", Sensor_time " << v.Sensor_time << ", Photo_time " << v.Photo_time
       << ", PhotoLevel " << v.PhotoLevel << std::hex << ", MainColorValue 0x" << v.MainColorValue
       << ", IdleColorValue 0x" << v.IdleColorValue << std::dec << "}";
}

}  // namespace brindex
