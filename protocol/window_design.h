#pragma once
// The window's design, stated once for the window and the page: each
// setting's control, label and place, the tab order, the other texts and
// the swatches' designed fills. The window builds itself from it; the page's
// markup and texts are made from it when the page is built. Ranges, steps,
// units and start values are the settings table's (setting_table.h).
//
// Texts are UTF-8. Places and sizes are in pixels of the window's client
// area at 96 pixels per inch; the page takes the texts and the order only.

#include <array>
#include <cstddef>
#include <string_view>

#include "protocol/brindex_version.h"
#include "setting_table.h"

namespace brindex::design {

enum class ControlKind {
  kIntegerField,  // a spin field of whole numbers
  kDecimalField,  // a spin field with two decimals
  kSlider,
  kSwatch,  // a colour swatch that opens the colour choice
};

struct Box {
  int left;
  int top;
  int width;
  int height;
};

enum class LabelFit {
  kBox,          // keeps its designed box; wraps within it when word_wrap
  kText,         // sizes itself to its text
  kTextCentred,  // wraps to its designed width, centred, and takes the height its lines need
};

struct Label {
  std::string_view name;  // the window's member ("JvLabel1")
  std::string_view text;
  Box box;
  bool word_wrap;
  LabelFit fit;
};

struct SettingControl {
  std::string_view name;  // the window's member and the page's field ("LEDs_all")
  const Setting* setting;
  ControlKind kind;
  Box box;
  Label label;
  // The swatch's fill until its first refresh; only swatches have one.
  ColourValue designed_fill;
};

struct Button {
  std::string_view name;
  std::string_view text;
  Box box;
};

// The window's title: the program and its major and minor version.
inline constexpr std::string_view kTitle = BRINDEX_TITLE;

// The area that the design fills: the designed outer size of 421 x 606 less
// the frame and caption it was drawn with; and the window's designed place.
inline constexpr Box kClientArea{813, 132, 413, 579};

// One entry for each setting, in the order of kSettings.
inline constexpr std::array<SettingControl, kSettings.size()> kSettingControls{{
    {"LEDs_all", &settings::kLedCount, ControlKind::kIntegerField, {32, 32, 121, 21},
     {"JvLabel1", "Количество светодиодов в ленте", {168, 36, 193, 13}, false, LabelFit::kBox}, 0},
    {"Idle_LEDs", &settings::kIdleLedCount, ControlKind::kIntegerField, {32, 72, 121, 21},
     {"JvLabel2", "Количество светодиодов подсветки в режиме ожидания ", {168, 68, 185, 26}, true, LabelFit::kBox}, 0},
    {"ON_time", &settings::kOnTime, ControlKind::kIntegerField, {32, 112, 121, 21},
     {"JvLabel3", "Время включения лестницы после срабатывания датчика, сек", {168, 108, 177, 39}, true,
      LabelFit::kBox},
     0},
    {"Delay_time", &settings::kDelayTime, ControlKind::kIntegerField, {32, 152, 121, 21},
     {"JvLabel4", "Задержка между полным включением и началов выключения лестницы, сек", {168, 148, 209, 26}, true,
      LabelFit::kBox},
     0},
    {"Sensor_time", &settings::kSensorTime, ControlKind::kDecimalField, {32, 192, 121, 21},
     {"JvLabel5", "Минимальная длина сигнала от сенсора, сек", {168, 188, 209, 26}, true, LabelFit::kBox}, 0},
    {"Photo_time", &settings::kPhotoTime, ControlKind::kIntegerField, {32, 232, 121, 21},
     {"JvLabel6", "Минимальная длина сигнала от фотосенсора, сек", {168, 228, 193, 29}, true, LabelFit::kBox}, 0},
    {"PhotoLevel", &settings::kPhotoLevel, ControlKind::kSlider, {24, 296, 353, 40},
     {"PhotoLabel", "Чувствительность фотосенсора", {168, 274, 177, 21}, true, LabelFit::kBox}, 0},
    // The main swatch's fill is the shape's default white; the design sets none.
    {"MainColor", &settings::kMainColour, ControlKind::kSwatch, {56, 384, 113, 73},
     {"Label1", "Основной цвет", {72, 360, 76, 13}, false, LabelFit::kText}, 0xFFFFFF},
    // Its lines must stay above the swatch.
    {"IdleColor", &settings::kIdleColour, ControlKind::kSwatch, {232, 384, 113, 73},
     {"Label3", "Подсветка в режиме ожидания", {232, 352, 110, 26}, true, LabelFit::kTextCentred},
     0x0080F0},  // (240, 128, 0)
}};

inline constexpr Button kReadButton{"Read_btn", "Прочитать настройки", {32, 480, 161, 33}};
inline constexpr Button kWriteButton{"Write_btn", "Записать настройки", {208, 480, 161, 33}};

// The lamp and its label.
inline constexpr Box kLampBox{32, 520, 17, 17};
inline constexpr Label kLampLabel{"Label8", "Готовность устройства", {56, 522, 118, 13}, false, LabelFit::kText};
// The hidden label that a failed read sets to kReadErrorText.
inline constexpr Label kHiddenLabel{"Label2", ">", {32, 8, 6, 13}, false, LabelFit::kBox};
inline constexpr std::string_view kReadErrorText = "ERROR";

// What the lamp says to assistive software; a reason follows after ". ".
inline constexpr std::string_view kLampOn = "подключено";
inline constexpr std::string_view kLampOff = "не подключено";
// Why a controller present could not be opened; %1 is the system's error.
inline constexpr std::string_view kOpenFailure = "Контроллер подключён, но открыть его не удалось: %1.";
// Follows kOpenFailure where access was refused and a udev rule gives it.
inline constexpr std::string_view kAccessHint =
    "Доступ к контроллеру даёт установленное правило udev: отключите контроллер и подключите его снова.";
// A swatch's description: red, green and blue from 0 to 255, then #RRGGBB.
inline constexpr std::string_view kColourDescription = "красный %1, зелёный %2, синий %3, %4";

// The tab order, by name; the swatches and the lamp take no focus.
inline constexpr std::array<std::string_view, 9> kTabOrder{"LEDs_all",   "Idle_LEDs", "ON_time",
                                                           "Delay_time", "Sensor_time", "Read_btn",
                                                           "Write_btn",  "Photo_time",  "PhotoLevel"};

// The control of `setting`, or none for a setting outside the table.
constexpr const SettingControl* ControlOf(const Setting& setting) {
  for (const SettingControl& control : kSettingControls) {
    if (control.setting == &setting) return &control;
  }
  return nullptr;
}

// Every setting has its control, in the settings table's order; the tab
// order names every control but the swatches, and the two buttons, once each.
constexpr bool DesignCoversTheSettings() {
  std::size_t focusable = 2;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (kSettingControls[i].setting != kSettings[i]) return false;
    const bool colour = kSettings[i]->unit == SettingUnit::kColour;
    if (colour != (kSettingControls[i].kind == ControlKind::kSwatch)) return false;
    if ((kSettings[i]->unit == SettingUnit::kHundredths) != (kSettingControls[i].kind == ControlKind::kDecimalField)) {
      return false;
    }
    if (!colour) ++focusable;
  }
  if (focusable != kTabOrder.size()) return false;
  for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
    bool known = kTabOrder[i] == kReadButton.name || kTabOrder[i] == kWriteButton.name;
    for (const SettingControl& control : kSettingControls) {
      known = known || (control.kind != ControlKind::kSwatch && control.name == kTabOrder[i]);
    }
    if (!known) return false;
    for (std::size_t k = i + 1; k < kTabOrder.size(); ++k) {
      if (kTabOrder[k] == kTabOrder[i]) return false;
    }
  }
  return true;
}
static_assert(DesignCoversTheSettings());

}  // namespace brindex::design
