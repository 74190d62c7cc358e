/*
 * Takes a command line from its raw arguments to an exit code. The table from Options() drives
 * both the parser and the later checks, so the two agree on which options exist and which carry a
 * value. RunCommandLine() parses, answers the informational options, checks the device options,
 * finds the command and checks what it was given. Only then does it make the backend, so a line
 * refused by these checks never creates one.
 */
#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <limits>
#include <optional>
#include <string>
#include <ostream>
#include <vector>

#include "command_table.h"
#include "completion_words.h"
#include "controller_session.h"
#include "exit_codes.h"
#include "help_text.h"
#include "protocol/brindex_version.h"

namespace brindex::ctl {
namespace {

// Keeps the table's order, one parser option for each entry: ParsedLine::Of() uses an Option's
// number as the index into this list. An empty value name makes the parser treat the option as a
// flag.
std::vector<QCommandLineOption> ParserOptions() {
  std::vector<QCommandLineOption> options;
  for (const OptionEntry& entry : Options()) {
    QStringList names;
    if (!entry.short_name.empty()) names << QString::fromUtf8(entry.short_name.data(), entry.short_name.size());
    names << QString::fromUtf8(entry.long_name.data(), entry.long_name.size());
    const QString value_name = entry.value == OptionValue::kNone
        ? QString()
        : QString::fromUtf8(entry.value_name.data(), entry.value_name.size());
    options.emplace_back(names, QString(), value_name,
                         QString::fromUtf8(entry.default_value.data(), entry.default_value.size()));
  }
  return options;
}

bool ArgumentsFit(Arguments arguments, qsizetype count) {
  switch (arguments) {
    case Arguments::kNone: return count == 0;
    case Arguments::kOneFile: return count == 1;
    case Arguments::kAssignments: return count > 0;
  }
  return false;
}

// The parsed command line, its options found by their table entry.
class ParsedLine {
 public:
  ParsedLine() : options_(ParserOptions()) {
    for (const QCommandLineOption& each : options_) parser_.addOption(each);
  }

  // Unlike process(), parse() neither prints nor exits on an error, so the caller words the
  // message and picks the exit code.
  bool Parse(const QStringList& arguments) { return parser_.parse(arguments); }
  std::string ErrorText() const { return parser_.errorText().toStdString(); }
  QStringList Positional() const { return parser_.positionalArguments(); }

  // True only for an option given on the line; a default from the table does not count.
  // MisfitFor() relies on this, or a default would look like an option the command does not take.
  bool IsSet(Option which) const { return parser_.isSet(Of(which)); }
  // The value given, or the table's default.
  QString Value(Option which) const { return parser_.value(Of(which)); }
  QStringList Values(Option which) const { return parser_.values(Of(which)); }

 private:
  // Holds only while the Option values run from 0 in the order of the entries in Options(); there
  // is no bounds check.
  const QCommandLineOption& Of(Option which) const { return options_[static_cast<std::size_t>(which)]; }

  std::vector<QCommandLineOption> options_;
  QCommandLineParser parser_;
};

// What --help, --version and the completion's question print, if asked.
std::optional<std::string> Informational(const ParsedLine& line) {
  // The first match wins, so --help together with --version prints the help.
  if (line.IsSet(Option::kHelp)) return HelpText();
  if (line.IsSet(Option::kVersion)) return "brindexctl " BRINDEX_VERSION "\n";
  if (line.IsSet(Option::kCompletionWords)) return CompletionWords();
  return std::nullopt;
}

// The options of the device commands; a problem with them is returned, for
// a wrong command line.
std::optional<std::string> TakeDeviceOptions(const ParsedLine& line, DeviceOptions& options) {
  // An empty path is a mistake, most likely an unset variable in a script;
  // taken as no --device it would reach whichever controller is first.
  if (line.Values(Option::kDevice).contains(QString())) {
    return "--device takes a device path from brindexctl list, not an empty text";
  }
  // A value given twice is a mistake whichever is meant: the first is no
  // more the user's than the last.
  for (const OptionEntry& entry : Options()) {
    // An option left out yields at most its one default here, so a size above 1 means a real
    // repetition. Flags may be repeated freely.
    if (entry.value != OptionValue::kNone && line.Values(entry.option).size() > 1) {
      return "--" + std::string(entry.long_name) + " is given more than once";
    }
  }
  options.device = line.Value(Option::kDevice).toStdString();
  options.json = line.IsSet(Option::kJson);
  options.verify = !line.IsSet(Option::kNoVerify);
  options.accept_limited = line.IsSet(Option::kAcceptLimited);
  bool ok = false;
  const QString timeout = line.Value(Option::kTimeout);
  const qlonglong ms = timeout.toLongLong(&ok);
  // Parsed as 64 bits and limited before the cast to int: 3000000000 parses, exceeds the int limit
  // of 2147483647 and is refused instead of wrapping round.
  if (!ok || ms <= 0 || ms > std::numeric_limits<int>::max()) {
    return "--timeout takes a number of milliseconds above 0, not \"" + timeout.toStdString() + "\"";
  }
  options.timeout_ms = static_cast<int>(ms);
  return std::nullopt;
}

// Whether `command` takes what the line gives it; the problem otherwise.
std::optional<std::string> MisfitFor(const CommandEntry& command, const ParsedLine& line, qsizetype arguments) {
  // The count comes first, so a line wrong in both ways is told about its arguments.
  if (!ArgumentsFit(command.arguments, arguments)) return std::string(command.wrong_arguments);
  // Anything a command does not take is a mistake worth saying.
  for (const OptionEntry& entry : Options()) {
    if (!Takes(command, entry) && line.IsSet(entry.option)) {
      return std::string(command.name) + " does not take --" + std::string(entry.long_name);
    }
  }
  return std::nullopt;
}

int RunCommand(const CommandEntry& command, const QStringList& arguments, HidBackend& backend,
               const DeviceOptions& options, Console& console) {
  // MisfitFor() must have passed before this: first() requires a non-empty list. Set leaves the
  // switch because its arguments still have to be converted one by one.
  switch (command.command) {
    case Command::kList: return ListCommand(backend, options.json, console);
    case Command::kRead: return ReadCommand(backend, options, console);
    case Command::kWrite: return WriteCommand(backend, options, arguments.first().toStdString(), console);
    case Command::kDiff: return DiffCommand(backend, options, arguments.first().toStdString(), console);
    case Command::kSet: break;
  }
  std::vector<std::string> assignments;
  for (const QString& assignment : arguments) assignments.push_back(assignment.toStdString());
  return SetCommand(backend, options, assignments, console);
}

}  // namespace

int RunCommandLine(const QStringList& arguments, const BackendFactory& make_backend, Console& console) {
  const auto usage_error = [&](const std::string& problem) {
    console.err << kProgram << problem << "\nTry 'brindexctl --help' for more information.\n";
    return kExitUsage;
  };
  ParsedLine line;
  if (!line.Parse(arguments)) return usage_error(line.ErrorText());
  // Answered before any other check, so --help works without a command and even beside a bad
  // --timeout.
  if (const std::optional<std::string> text = Informational(line)) {
    console.out << *text;
    return kExitOk;
  }
  QStringList positional = line.Positional();
  if (positional.isEmpty()) return usage_error("no command given (" + CommandNames() + ")");
  // Taking the name off the list leaves just the command's own arguments, which are what
  // MisfitFor() counts and RunCommand() passes on.
  const std::string name = positional.takeFirst().toStdString();
  DeviceOptions options;
  if (const std::optional<std::string> problem = TakeDeviceOptions(line, options)) return usage_error(*problem);
  const CommandEntry* command = FindCommand(name);
  if (command == nullptr) return usage_error("unknown command \"" + name + "\" (" + CommandNames() + ")");
  if (const std::optional<std::string> misfit = MisfitFor(*command, line, positional.size())) {
    return usage_error(*misfit);
  }
  const std::unique_ptr<HidBackend> backend = make_backend();
  return RunCommand(*command, positional, *backend, options, console);
}

}  // namespace brindex::ctl
