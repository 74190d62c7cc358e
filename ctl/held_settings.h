#pragma once
// What a controller holds, beside what its answer decodes to. The decode
// limits each value to its field's range and grid (0 LEDs reads as 1, a
// delay of 510 ticks as 20 s), so a value read is not always what the
// controller holds, and writing it back would change the setting. These
// are named, so that `read` can say so and `set` can refuse to change a
// setting that it was not asked to change.

#include <string>
#include <vector>

#include "protocol/settings_report.h"
#include "protocol/settings_values.h"
#include "setting_fields.h"

namespace brindex::ctl {

// An answer, as report bytes (AnswerAsReport), and its decode.
struct HeldSettings {
  ReportBytes report{};
  SettingsValues values;
};

// A setting that writing back its value as read would change.
struct LimitedSetting {
  const SettingField* field;
  std::string held;   // what the controller holds, in the field's unit ("20.40 (510 ticks)")
  std::string shown;  // the value read and written back ("20")
};

// Each setting of `held` whose bytes a write of its values would change, in
// the document's order.
std::vector<LimitedSetting> LimitedSettings(const HeldSettings& held);

// The setting's bytes in the report, as hex digits with a space between
// them ("2c 01").
std::string WireText(const ReportBytes& report, const Setting& setting);

// Whether two reports carry the same bytes for `setting`.
bool SameOnTheWire(const ReportBytes& one, const ReportBytes& other, const Setting& setting);

}  // namespace brindex::ctl

namespace brindex::ctl {

// A setting whose bytes differ between two reports, with each side's value
// as text and, where those read the same, each side's bytes.
struct DifferingSetting {
  const SettingField* field;
  std::string one;
  std::string other;
  bool same_text = false;
  std::string one_bytes;
  std::string other_bytes;
};

std::vector<DifferingSetting> DifferingSettings(const ReportBytes& one, const SettingsValues& one_values,
                                                const ReportBytes& other, const SettingsValues& other_values);

}  // namespace brindex::ctl
