// `list`, `read` and `diff`: what is attached, what a controller holds, and
// whether that is what a document says.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <ostream>

#include "commands.h"
#include "controller_session.h"
#include "device/listed_device_open.h"
#include "document_input.h"
#include "protocol/settings_conversion.h"
#include "quoted_text.h"
#include "setting_fields.h"
#include "settings_document.h"
#include "held_settings.h"

namespace brindex::ctl {
namespace {

// `error` is filled in when `ok` is false.
struct Access {
  bool ok = false;
  std::string error;
};

// Opening is the only way to learn whether we may; the handle is closed
// again at once. Opened as every open is, on the plug listed: "ok" speaks of
// the controller listed, not of a device given its node since.
Access TryOpen(HidBackend& backend, const ControllerEntry& controller) {
  Access access;
  OpenFailure failure;
  access.ok = OpenListedDevice(backend, controller.path, controller.identity, failure) != nullptr;
  if (!access.ok) access.error = failure.text;
  return access;
}

// The controller names itself, with any bytes it likes. A product that
// quoting would leave as it is prints plainly, as it always has; any other
// prints quoted, so that it can neither add a line or a column of its own nor
// speak to the terminal, and a plain one never starts with a quote.
std::string ShownProduct(const std::string& product) {
  const std::string quoted = Quoted(product);
  return quoted.compare(1, quoted.size() - 2, product) == 0 ? product : quoted;
}

// Goes through the fields twice, because the longest key must be known before the first line is
// padded. That key is sensor_min_signal_s with 19 characters, so led_count with 9 gets 19 + 2 - 9
// = 12 spaces and the values line up.
void PrintSettingsText(const SettingsValues& values, bool photo_sensor, std::ostream& out) {
  std::size_t width = 0;
  for (const SettingField& field : SettingFields()) width = std::max(width, field.key.size());
  for (const SettingField& field : SettingFields()) {
    out << field.key << std::string(width + 2 - field.key.size(), ' ') << FormatFieldValue(field, field.setting.get(values));
    // The window greys this one out on such a controller; it is still written.
    if (NeedsPhotoSensor(field) && !photo_sensor) out << " (no photo sensor)";
    out << '\n';
  }
}

}  // namespace

int ListCommand(HidBackend& backend, bool json, Console& console) {
  std::string listing_failure;
  const std::optional<std::vector<ControllerEntry>> listed = RecognisedControllers(backend, listing_failure);
  if (!listed) return ListingFailed(listing_failure, console);
  const std::vector<ControllerEntry>& controllers = *listed;
  QJsonArray list;
  for (const ControllerEntry& controller : controllers) {
    const Access access = TryOpen(backend, controller);
    if (json) {
      QJsonObject entry{{QStringLiteral("path"), QString::fromStdString(controller.path)},
                        {QStringLiteral("product"), QString::fromStdString(controller.product)},
                        {QStringLiteral("photo_sensor"), controller.photo_sensor},
                        {QStringLiteral("access"), access.ok ? QStringLiteral("ok") : QStringLiteral("denied")}};
      if (!access.ok) entry.insert(QStringLiteral("error"), QString::fromStdString(access.error));
      list.append(entry);
      continue;
    }
    // One line per controller, tab-separated, so that `cut -f1` gives the paths.
    console.out << controller.path << '\t' << ShownProduct(controller.product) << "\tphoto sensor: "
                << (controller.photo_sensor ? "yes" : "no") << "\taccess: "
                << (access.ok ? std::string("ok") : "denied (" + access.error + ")") << '\n';
  }
  if (json) console.out << QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
  if (controllers.empty()) console.err << kProgram << kNoControllerFound << '\n';
  return kExitOk;
}

int ReadCommand(HidBackend& backend, const DeviceOptions& options, Console& console) {
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  HeldSettings held;
  if (auto failed = session.ReadSettings(held)) return *failed;
  if (options.json) {
    console.out << SettingsDocument(held.values).toStdString();
  } else {
    PrintSettingsText(held.values, session.controller().photo_sensor, console.out);
  }
  // The output is the values as a write would give them back; what the
  // controller really holds is said beside it, not in it.
  SayLimited(held, console);
  return kExitOk;
}

int DiffCommand(HidBackend& backend, const DeviceOptions& options, const std::string& file, Console& console) {
  ExitCode failure = kExitOk;
  const std::optional<SettingsValues> document = ReadSettingsFile(file, console.in, console.err, failure);
  if (!document) return failure;
  ControllerSession session(backend, options, console);
  if (auto failed = session.Open()) return *failed;
  HeldSettings held;
  if (auto failed = session.ReadSettings(held)) return *failed;
  SayLimited(held, console);
  // Compared as the read-back compares: what writing the document would
  // send against what the controller holds.
  ReportBytes wanted{};
  BuildWriteReport(wanted, *document);
  const std::string source = SourceName(file);
  const std::vector<DifferingSetting> differing = DifferingSettings(wanted, *document, held.report, held.values);
  for (const DifferingSetting& difference : differing) {
    console.out << difference.field->key << ": " << source << " has " << difference.one << ", the controller has "
                << difference.other;
    if (difference.same_text) {
      console.out << " (bytes " << difference.one_bytes << " in the document, " << difference.other_bytes
                  << " in the controller)";
    }
    console.out << '\n';
  }
  return differing.empty() ? kExitOk : kExitDiffers;
}

}  // namespace brindex::ctl
