#include "help_text.h"

#include <string_view>

#include "command_table.h"
#include "setting_fields.h"

namespace brindex::ctl {
namespace {

// help2man reads this layout: "Usage:", the sections ending in a colon, and
// the entries indented by two blanks with their text from column 23.
constexpr std::size_t kTextColumn = 23;

// One entry: `name` from column 2, then `text`, each of its lines from the
// text column; a name too long for it has its text start on the next line,
// which help2man reads as the same entry.
std::string Entry(const std::string& name, std::string_view text) {
  std::string lines = "  " + name;
  if (lines.size() + 2 > kTextColumn) lines += '\n';
  lines += std::string(kTextColumn - (lines.back() == '\n' ? 0 : lines.size()), ' ');
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines += text.substr(start, end - start);
    lines += '\n';
    if (end == std::string_view::npos) break;
    lines += std::string(kTextColumn, ' ');
    start = end + 1;
  }
  return lines;
}

// `prose` in lines of at most kLineWidth columns, each indented by two blanks.
std::string Wrapped(const std::string& prose) {
  constexpr std::size_t kLineWidth = 80;
  std::string lines;
  std::string line = " ";
  for (std::size_t start = 0; start < prose.size();) {
    std::size_t end = prose.find(' ', start);
    if (end == std::string::npos) end = prose.size();
    const std::string_view word(prose.data() + start, end - start);
    if (line.size() + 1 + word.size() > kLineWidth) {
      lines += line + '\n';
      line = " ";
    }
    line += ' ';
    line += word;
    start = end + 1;
  }
  return lines + line + '\n';
}

std::string OptionName(const OptionEntry& option) {
  std::string name = option.short_name.empty() ? "    " : "-" + std::string(option.short_name) + ", ";
  name += "--" + std::string(option.long_name);
  if (option.value != OptionValue::kNone) name += "=" + std::string(option.value_name);
  return name;
}

}  // namespace

std::string HelpText() {
  std::string text =
      "Usage: brindexctl [OPTION]... COMMAND [ARGUMENT]...\n"
      "Read, back up, write and script the settings of a Tamvero 3 staircase-lighting\n"
      "controller attached by USB, the same settings that the Brindex window edits.\n"
      "\n"
      "Commands:\n";
  for (const CommandEntry& command : Commands()) text += Entry(std::string(command.synopsis), command.help);
  text += "\nOptions:\n";
  for (const OptionEntry& option : Options()) {
    if (option.help.empty()) continue;
    std::string help(option.help);
    if (!option.default_value.empty()) help += "\n(default " + std::string(option.default_value) + ")";
    text += Entry(OptionName(option), help);
  }
  text += "\nSettings:\n";
  for (const SettingField& field : SettingFields()) {
    const std::string values = field.setting.unit == SettingUnit::kColour
        ? std::string("#RRGGBB")
        : FormatFieldValue(field, field.setting.min) + " to " + FormatFieldValue(field, field.setting.max);
    text += Entry(std::string(field.key), values);
  }
  text +=
      "\n"
      "Exit status:\n";
  std::string statuses;
  for (const ExitStatusEntry& status : ExitStatuses()) {
    statuses += (statuses.empty() ? "" : "; ") + std::to_string(status.code) + " " + std::string(status.meaning);
  }
  text += Wrapped(statuses + ".") +
      "\n"
      "Examples:\n";
  // Each with a line of its own, so that the manual page keeps them apart.
  text += Entry("brindexctl read --json > stairs.json", "back up the settings to stairs.json");
  text += Entry("brindexctl write --device /dev/hidraw3 stairs.json", "restore them to another controller");
  text += Entry("brindexctl set led_count=300 main_colour=#ff8000", "change two settings, keep the rest");
  text += Entry("brindexctl diff stairs.json", "see whether the controller still holds the copy");
  text +=
      "\n"
      "The settings document is what read --json prints and write takes: a JSON\n"
      "object with \"format\": \"brindex-settings\", \"version\": 1 and one key for each\n"
      "setting above, in the units shown there. The device paths are those of the\n"
      "first column of list.\n";
  return text;
}

}  // namespace brindex::ctl
