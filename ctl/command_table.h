#pragma once
// brindexctl's commands, options and exit statuses, each named once. The
// parser, --help, the check of which command takes which option and the bash
// completion (through --completion-words) are all made from these tables, so
// an option added here reaches all four, with its default.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brindex::ctl {

enum class Option : std::uint8_t {
  kDevice,
  kJson,
  kTimeout,
  kNoVerify,
  kAcceptLimited,
  kHelp,
  kVersion,
  kCompletionWords,
};

// What an option's value is, for the completion.
enum class OptionValue : std::uint8_t {
  kNone,        // a switch
  kDevicePath,  // a path from `list`
  kOther,       // anything else, which the completion leaves to the user
};

struct OptionEntry {
  Option option;
  std::string_view short_name;  // empty when it has none
  std::string_view long_name;
  OptionValue value;
  std::string_view value_name;  // as --help shows it
  // The value taken when the option is not given, which --help shows;
  // empty for none.
  std::string_view default_value;
  // --help's description; empty for an option that --help does not show.
  // Lines are broken by '\n' and indented by the help text.
  std::string_view help;
  // Taken with any command, or with none: it acts before the command counts.
  bool before_any_command;
};

enum class Command : std::uint8_t { kList, kRead, kWrite, kSet, kDiff };

// What a command takes after its name.
enum class Arguments : std::uint8_t { kNone, kOneFile, kAssignments };

struct CommandEntry {
  Command command;
  std::string_view name;
  std::string_view synopsis;  // as --help shows it
  std::string_view help;
  Arguments arguments;
  std::string_view wrong_arguments;  // said when the arguments do not fit
  std::uint32_t options;             // OptionBit()s of the options it takes, besides those before any command
};

// An exit status and what it means, as --help and the manual page say it;
// the values are those of exit_codes.h.
struct ExitStatusEntry {
  int code;
  std::string_view meaning;
};

constexpr std::uint32_t OptionBit(Option option) { return std::uint32_t{1} << static_cast<unsigned>(option); }

constexpr bool Takes(const CommandEntry& command, const OptionEntry& option) {
  return option.before_any_command || (command.options & OptionBit(option.option)) != 0;
}

std::span<const OptionEntry> Options();
std::span<const CommandEntry> Commands();
std::span<const ExitStatusEntry> ExitStatuses();

// The entry of `option`, and the command named `name` (or null).
const OptionEntry& EntryOf(Option option);
const CommandEntry* FindCommand(std::string_view name);

// "list, read, write, set or diff".
std::string CommandNames();

}  // namespace brindex::ctl
