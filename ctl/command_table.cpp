/*
 * Keeps the options, commands and exit statuses as compile-time tables and answers lookups over
 * them. An option is found by its index and a command by a search on its name, while a command row
 * refers to option rows through bits made from the enum values. Static assertions stop the build
 * when option rows leave the enum's order or exit codes stop rising. The spans, references and
 * pointers handed out refer to static storage, so they stay valid for the whole run.
 */
#include "command_table.h"

#include "exit_codes.h"

namespace brindex::ctl {
namespace {

using enum Option;

// A row stands at the position of its enumerator: kTimeout has the value 2, so its row is the
// third. A new enumerator needs a row here and a larger array size. A size without its row leaves
// a zeroed entry at the end, whose option reads as kDevice and fails the order check.
constexpr std::array<OptionEntry, 8> kOptions{{
    {kDevice, "d", "device", OptionValue::kDevicePath, "PATH", "",
     "use the controller at PATH (a path from list); without\n"
     "it the first recognised controller that opens is used",
     false},
    {kJson, "j", "json", OptionValue::kNone, "", "",
     "list and read: print JSON; read --json prints the\n"
     "settings document that write takes",
     false},
    {kTimeout, "t", "timeout", OptionValue::kOther, "MS", "2000",
     "wait at most MS milliseconds for the controller's answer", false},
    {kNoVerify, "", "no-verify", OptionValue::kNone, "", "", "write and set: do not read the settings back", false},
    {kAcceptLimited, "", "accept-limited", OptionValue::kNone, "", "",
     "set: where the controller holds a value that a setting\n"
     "not named cannot take, write the value that read shows\n"
     "instead of refusing",
     false},
    {kHelp, "h", "help", OptionValue::kNone, "", "", "print this help and exit", true},
    {kVersion, "V", "version", OptionValue::kNone, "", "", "print the version and exit", true},
    // The bash completion's question; for no person, so --help leaves it out.
    {kCompletionWords, "", "completion-words", OptionValue::kNone, "", "", "", true},
}};

// Compares each row's enumerator, as a number, with its index. With the rows of kJson and kTimeout
// swapped, index 1 would hold 2 and the result would be false.
constexpr bool InOptionOrder() {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (static_cast<std::size_t>(kOptions[i].option) != i) return false;
  }
  return true;
}
static_assert(InOptionOrder(), "EntryOf finds an option at its own place");

// The row order is also the order of CommandNames() and of the completion's words. The last field
// is a bit mask: read takes kDevice, kJson and kTimeout, which is 1 + 2 + 4 = 7. Options marked
// before_any_command are left out of the masks because Takes() accepts them for every command.
constexpr std::array<CommandEntry, 5> kCommands{{
    {Command::kList, "list", "list",
     "list the recognised controllers, one per line: device\n"
     "path, product, photo sensor yes/no, access ok or denied",
     Arguments::kNone, "list takes no arguments", OptionBit(kJson)},
    {Command::kRead, "read", "read", "print the controller's settings, one per line", Arguments::kNone,
     "read takes no arguments", OptionBit(kDevice) | OptionBit(kJson) | OptionBit(kTimeout)},
    {Command::kWrite, "write", "write FILE",
     "write the settings document FILE (- for standard input),\n"
     "then read the settings back and compare them",
     Arguments::kOneFile, "write takes one FILE (- for standard input)",
     OptionBit(kDevice) | OptionBit(kTimeout) | OptionBit(kNoVerify)},
    {Command::kSet, "set", "set NAME=VALUE...",
     "read the settings, change the named ones, write and\n"
     "compare as write does; nothing is written when another\n"
     "program changed the settings meanwhile, or when writing\n"
     "would change a setting not named",
     Arguments::kAssignments, "set takes one or more NAME=VALUE",
     OptionBit(kDevice) | OptionBit(kTimeout) | OptionBit(kNoVerify) | OptionBit(kAcceptLimited)},
    {Command::kDiff, "diff", "diff FILE",
     "compare the controller's settings with the document FILE\n"
     "(- for standard input) and print each setting that\n"
     "differs, with both values; exit 0 when they agree and 1\n"
     "when they differ, as diff does; nothing is written",
     Arguments::kOneFile, "diff takes one FILE (- for standard input)", OptionBit(kDevice) | OptionBit(kTimeout)},
}};

constexpr std::array<ExitStatusEntry, 11> kExitStatuses{{
    {kExitOk, "success (diff: the controller holds what the document says)"},
    {kExitDiffers, "diff: they differ"},
    {kExitUsage, "wrong command line"},
    {kExitDataError, "bad document or value, nothing written"},
    {kExitNoInput, "the file cannot be read"},
    {kExitUnavailable, "no controller"},
    {kExitOsError, "the system could not list the HID devices"},
    {kExitIoError,
     "writing to or reading from the controller failed, or it did not keep what was written, or the output could "
     "not be written"},
    {kExitTempFail, "no answer in time, or another brindexctl kept the controller"},
    {kExitChanged, "set wrote nothing because the settings changed between its read and its write"},
    {kExitNoPermission, "permission to open the controller denied"},
}};

// Comparing neighbours is enough: when each code is greater than the one before it, no code can
// occur twice. The loop starts at 1 because the first row has no predecessor.
constexpr bool EachStatusOnce() {
  for (std::size_t i = 1; i < kExitStatuses.size(); ++i) {
    if (kExitStatuses[i - 1].code >= kExitStatuses[i].code) return false;
  }
  return true;
}
static_assert(EachStatusOnce(), "each exit status once, in order");

}  // namespace

std::span<const ExitStatusEntry> ExitStatuses() { return kExitStatuses; }

std::span<const OptionEntry> Options() { return kOptions; }
std::span<const CommandEntry> Commands() { return kCommands; }

// There is no bounds check; the assertion on the row order is what makes the plain index right.
const OptionEntry& EntryOf(Option option) { return kOptions[static_cast<std::size_t>(option)]; }

// The match is exact and case-sensitive, so an abbreviation or an empty name gives null.
const CommandEntry* FindCommand(std::string_view name) {
  for (const CommandEntry& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string CommandNames() {
  std::string names;
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    // The separator goes in front of a name, so the first has none and the last gets the word:
    // with five commands, i = 4 makes i + 1 equal to the size and gives "set or diff".
    if (i > 0) names += i + 1 == kCommands.size() ? " or " : ", ";
    names += kCommands[i].name;
  }
  return names;
}

}  // namespace brindex::ctl
