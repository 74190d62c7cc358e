/*
 * Builds the completion's word list as one string by walking the command, option and setting
 * tables, so a new table row shows up without a change here.
 */
#include "completion_words.h"

#include "command_table.h"
#include "setting_fields.h"

namespace brindex::ctl {
namespace {

// An empty `second` drops its tab as well, so the line ends right after `first`.
std::string Line(std::string_view kind, std::string_view first, std::string_view second = {}) {
  std::string line = std::string(kind) + '\t' + std::string(first);
  if (!second.empty()) line += '\t' + std::string(second);
  return line + '\n';
}

// Only what --help shows is offered.
bool Offered(const OptionEntry& option) { return !option.help.empty(); }

}  // namespace

std::string CompletionWords() {
  std::string words;
  for (const CommandEntry& command : Commands()) words += Line("command", command.name);
  for (const OptionEntry& option : Options()) {
    if (Offered(option) && option.before_any_command) words += Line("option", "-", "--" + std::string(option.long_name));
  }
  for (const CommandEntry& command : Commands()) {
    for (const OptionEntry& option : Options()) {
      // Takes() is also true for the options before any command, so without the middle test those
      // already written under "-" would be repeated for each command.
      if (Offered(option) && !option.before_any_command && Takes(command, option)) {
        words += Line("option", command.name, "--" + std::string(option.long_name));
      }
    }
  }
  for (const OptionEntry& option : Options()) {
    // Switches have no value to complete. This also passes over kCompletionWords, so Offered() is
    // not asked in this loop.
    if (option.value == OptionValue::kNone) continue;
    const std::string_view kind = option.value == OptionValue::kDevicePath ? "device" : "other";
    // Both spellings get a line: the timeout gives "-t" and "--timeout", each with "other". An
    // option without a short name gets only the long one.
    if (!option.short_name.empty()) words += Line("value", "-" + std::string(option.short_name), kind);
    words += Line("value", "--" + std::string(option.long_name), kind);
  }
  for (const CommandEntry& command : Commands()) {
    switch (command.arguments) {
      case Arguments::kNone: break;
      case Arguments::kOneFile: words += Line("argument", command.name, "file"); break;
      case Arguments::kAssignments: words += Line("argument", command.name, "setting"); break;
    }
  }
  for (const SettingField& field : SettingFields()) words += Line("setting", field.key);
  return words;
}

}  // namespace brindex::ctl
