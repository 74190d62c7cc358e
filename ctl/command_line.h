#pragma once
// brindexctl's command line: options, help and version, and the dispatch to
// the commands.

#include <QStringList>

#include <functional>
#include <memory>

#include "commands.h"
#include "device/hid_backend.h"

namespace brindex::ctl {

// Makes the backend; called only by a command that needs the devices.
using BackendFactory = std::function<std::unique_ptr<HidBackend>()>;

// `arguments` as QCoreApplication::arguments() gives them, program first.
int RunCommandLine(const QStringList& arguments, const BackendFactory& make_backend, Console& console);

}  // namespace brindex::ctl
