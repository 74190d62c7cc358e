#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <limits>
#include <ostream>
#include <vector>

#include "command_table.h"
#include "completion_words.h"
#include "controller_session.h"
#include "exit_codes.h"
#include "help_text.h"

namespace brindex::ctl {
namespace {

std::vector<QCommandLineOption> ParserOptions() {
  std::vector<QCommandLineOption> options;
  for (const OptionEntry& entry : Options()) {
    QStringList names;
    if (!entry.short_name.empty()) names << QString::fromUtf8(entry.short_name.data(), entry.short_name.size());
    names << QString::fromUtf8(entry.long_name.data(), entry.long_name.size());
    const QString value_name = entry.value == OptionValue::kNone
        ? QString()
        : QString::fromUtf8(entry.value_name.data(), entry.value_name.size());
    options.emplace_back(names, QString(), value_name);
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

}  // namespace

int RunCommandLine(const QStringList& arguments, const BackendFactory& make_backend, Console& console) {
  const std::vector<QCommandLineOption> options = ParserOptions();
  const auto option = [&](Option which) -> const QCommandLineOption& {
    return options[static_cast<std::size_t>(which)];
  };
  QCommandLineParser parser;
  for (const QCommandLineOption& each : options) parser.addOption(each);

  const auto usage_error = [&](const std::string& problem) {
    console.err << kProgram << problem << "\nTry 'brindexctl --help' for more information.\n";
    return kExitUsage;
  };
  if (!parser.parse(arguments)) return usage_error(parser.errorText().toStdString());
  if (parser.isSet(option(Option::kHelp))) {
    console.out << HelpText();
    return kExitOk;
  }
  if (parser.isSet(option(Option::kVersion))) {
    console.out << "brindexctl " << BRINDEX_VERSION << '\n';
    return kExitOk;
  }
  if (parser.isSet(option(Option::kCompletionWords))) {
    console.out << CompletionWords();
    return kExitOk;
  }

  QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) return usage_error("no command given (" + CommandNames() + ")");
  const QString command_name = positional.takeFirst();

  // An empty path is a mistake, most likely an unset variable in a script;
  // taken as no --device it would reach whichever controller is first.
  const QCommandLineOption& device = option(Option::kDevice);
  if (parser.values(device).contains(QString())) {
    return usage_error("--device takes a device path from brindexctl list, not an empty text");
  }
  // A value given twice is a mistake whichever is meant: the first is no
  // more the user's than the last.
  for (const OptionEntry& entry : Options()) {
    if (entry.value != OptionValue::kNone && parser.values(option(entry.option)).size() > 1) {
      return usage_error("--" + std::string(entry.long_name) + " is given more than once");
    }
  }
  DeviceOptions device_options;
  device_options.device = parser.value(device).toStdString();
  device_options.json = parser.isSet(option(Option::kJson));
  device_options.verify = !parser.isSet(option(Option::kNoVerify));
  device_options.accept_limited = parser.isSet(option(Option::kAcceptLimited));
  if (const QCommandLineOption& timeout = option(Option::kTimeout); parser.isSet(timeout)) {
    bool ok = false;
    const qlonglong ms = parser.value(timeout).toLongLong(&ok);
    if (!ok || ms <= 0 || ms > std::numeric_limits<int>::max()) {
      return usage_error("--timeout takes a number of milliseconds above 0, not \"" +
                         parser.value(timeout).toStdString() + "\"");
    }
    device_options.timeout_ms = static_cast<int>(ms);
  }

  const std::string name = command_name.toStdString();
  const CommandEntry* command = FindCommand(name);
  if (command == nullptr) return usage_error("unknown command \"" + name + "\" (" + CommandNames() + ")");
  if (!ArgumentsFit(command->arguments, positional.size())) return usage_error(std::string(command->wrong_arguments));
  // Anything a command does not take is a mistake worth saying.
  for (const OptionEntry& entry : Options()) {
    if (!Takes(*command, entry) && parser.isSet(option(entry.option))) {
      return usage_error(name + " does not take --" + std::string(entry.long_name));
    }
  }

  std::unique_ptr<HidBackend> backend = make_backend();
  switch (command->command) {
    case Command::kList: return ListCommand(*backend, device_options.json, console);
    case Command::kRead: return ReadCommand(*backend, device_options, console);
    case Command::kWrite: return WriteCommand(*backend, device_options, positional.first().toStdString(), console);
    case Command::kDiff: return DiffCommand(*backend, device_options, positional.first().toStdString(), console);
    case Command::kSet: break;
  }
  std::vector<std::string> assignments;
  for (const QString& assignment : positional) assignments.push_back(assignment.toStdString());
  return SetCommand(*backend, device_options, assignments, console);
}

}  // namespace brindex::ctl
