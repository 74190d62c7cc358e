#pragma once
// `set`'s NAME=VALUE arguments, checked as the document checks its values.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "setting_fields.h"

namespace brindex::ctl {

struct Change {
  const SettingField* field;
  std::int64_t value;  // in the field's unit
};

// NAME=VALUE as the document would hold it: numbers as numbers, colours as
// text. Appends each good assignment to `changes`; returns kExitOk, or
// kExitUsage / kExitDataError having said on `err` what is wrong.
int ParseAssignments(const std::vector<std::string>& assignments, std::vector<Change>& changes, std::ostream& err);

}  // namespace brindex::ctl
