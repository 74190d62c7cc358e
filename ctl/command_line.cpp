#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <limits>
#include <ostream>

#include "controller_session.h"
#include "exit_codes.h"
#include "setting_fields.h"

namespace brindex::ctl {
namespace {

// help2man makes the manual page from this text: "Usage:", the sections
// ending in a colon, and options indented by two blanks.
std::string HelpText() {
  std::string text =
      "Usage: brindexctl [OPTION]... COMMAND [ARGUMENT]...\n"
      "Read, back up, write and script the settings of a Tamvero 3 staircase-lighting\n"
      "controller attached by USB, the same settings that the Brindex window edits.\n"
      "\n"
      "Commands:\n"
      "  list                 list the recognised controllers, one per line: device\n"
      "                       path, product, photo sensor yes/no, access ok or denied\n"
      "  read                 print the controller's settings, one per line\n"
      "  write FILE           write the settings document FILE (- for standard input),\n"
      "                       then read the settings back and compare them\n"
      "  set NAME=VALUE...    read the settings, change the named ones, write and\n"
      "                       compare as write does\n"
      "\n"
      "Options:\n"
      "  -d, --device=PATH    use the controller at PATH (a path from list); without\n"
      "                       it the first recognised controller that opens is used\n"
      "  -j, --json           list and read: print JSON; read --json prints the\n"
      "                       settings document that write takes\n"
      "  -t, --timeout=MS     wait at most MS milliseconds for the controller's answer\n"
      "                       (default 2000)\n"
      "      --no-verify      write and set: do not read the settings back\n"
      "  -h, --help           print this help and exit\n"
      "  -V, --version        print the version and exit\n"
      "\n"
      "Settings:\n";
  for (const SettingField& field : SettingFields()) {
    std::string line = "  " + std::string(field.key);
    line += std::string(23 - std::min<std::size_t>(line.size(), 21), ' ');
    if (field.setting.unit == SettingUnit::kColour) {
      line += "#RRGGBB";
    } else {
      line += FormatFieldValue(field, field.setting.min) + " to " + FormatFieldValue(field, field.setting.max);
    }
    text += line + '\n';
  }
  text +=
      "\n"
      "Exit status:\n"
      "  0 success; 64 wrong command line; 65 bad document or value, nothing written;\n"
      "  66 the file cannot be read; 69 no controller; 71 the system could not list the\n"
      "  HID devices; 74 writing to or reading from the controller failed, or it did not\n"
      "  keep what was written; 75 no answer in time; 77 permission to open the\n"
      "  controller denied.\n"
      "\n"
      "Examples:\n"
      "  brindexctl read --json > stairs.json\n"
      "  brindexctl write --device /dev/hidraw3 stairs.json\n"
      "  brindexctl set led_count=300 main_colour=#ff8000\n"
      "\n"
      "The document, the settings and the device paths are described in the README.\n";
  return text;
}

struct Usage {
  std::string problem;
};

}  // namespace

int RunCommandLine(const QStringList& arguments, const BackendFactory& make_backend, Console& console) {
  QCommandLineParser parser;
  const QCommandLineOption device({QStringLiteral("d"), QStringLiteral("device")}, {}, QStringLiteral("path"));
  const QCommandLineOption json({QStringLiteral("j"), QStringLiteral("json")}, {});
  const QCommandLineOption timeout({QStringLiteral("t"), QStringLiteral("timeout")}, {}, QStringLiteral("ms"));
  const QCommandLineOption no_verify(QStringLiteral("no-verify"), {});
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
  const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")}, {});
  parser.addOptions({device, json, timeout, no_verify, help, version});

  const auto usage_error = [&](const std::string& problem) {
    console.err << kProgram << problem << "\nTry 'brindexctl --help' for more information.\n";
    return kExitUsage;
  };
  if (!parser.parse(arguments)) return usage_error(parser.errorText().toStdString());
  if (parser.isSet(help)) {
    console.out << HelpText();
    return kExitOk;
  }
  if (parser.isSet(version)) {
    console.out << "brindexctl " << BRINDEX_VERSION << '\n';
    return kExitOk;
  }

  QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) return usage_error("no command given (list, read, write or set)");
  const QString command = positional.takeFirst();

  // An empty path is a mistake, most likely an unset variable in a script;
  // taken as no --device it would reach whichever controller is first.
  if (parser.values(device).contains(QString())) {
    return usage_error("--device takes a device path from brindexctl list, not an empty text");
  }
  DeviceOptions options;
  options.device = parser.value(device).toStdString();
  options.json = parser.isSet(json);
  options.verify = !parser.isSet(no_verify);
  if (parser.isSet(timeout)) {
    bool ok = false;
    const qlonglong ms = parser.value(timeout).toLongLong(&ok);
    if (!ok || ms <= 0 || ms > std::numeric_limits<int>::max()) {
      return usage_error("--timeout takes a number of milliseconds above 0, not \"" +
                         parser.value(timeout).toStdString() + "\"");
    }
    options.timeout_ms = static_cast<int>(ms);
  }

  // Which options each command takes; anything else is a mistake worth saying.
  struct Accepts {
    bool device, json, timeout, verify;
  };
  Accepts accepts{};
  if (command == QLatin1String("list")) {
    accepts = {false, true, false, false};
    if (!positional.isEmpty()) return usage_error("list takes no arguments");
  } else if (command == QLatin1String("read")) {
    accepts = {true, true, true, false};
    if (!positional.isEmpty()) return usage_error("read takes no arguments");
  } else if (command == QLatin1String("write")) {
    accepts = {true, false, true, true};
    if (positional.size() != 1) return usage_error("write takes one FILE (- for standard input)");
  } else if (command == QLatin1String("set")) {
    accepts = {true, false, true, true};
    if (positional.isEmpty()) return usage_error("set takes one or more NAME=VALUE");
  } else {
    return usage_error("unknown command \"" + command.toStdString() + "\" (list, read, write or set)");
  }
  const std::string name = command.toStdString();
  if (!accepts.device && parser.isSet(device)) return usage_error(name + " does not take --device");
  if (!accepts.json && parser.isSet(json)) return usage_error(name + " does not take --json");
  if (!accepts.timeout && parser.isSet(timeout)) return usage_error(name + " does not take --timeout");
  if (!accepts.verify && parser.isSet(no_verify)) return usage_error(name + " does not take --no-verify");

  std::unique_ptr<HidBackend> backend = make_backend();
  if (command == QLatin1String("list")) return ListCommand(*backend, options.json, console);
  if (command == QLatin1String("read")) return ReadCommand(*backend, options, console);
  if (command == QLatin1String("write")) return WriteCommand(*backend, options, positional.first().toStdString(), console);
  std::vector<std::string> assignments;
  for (const QString& assignment : positional) assignments.push_back(assignment.toStdString());
  return SetCommand(*backend, options, assignments, console);
}

}  // namespace brindex::ctl
