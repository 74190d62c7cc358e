#pragma once
// brindexctl's commands. Each returns its exit code; results go to
// `out`, messages to `err`.

#include <iosfwd>
#include <string>
#include <vector>

#include "device/hid_backend.h"

namespace brindex::ctl {

struct Console {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;  // the document for `write -`
};

struct DeviceOptions {
  std::string device;  // a path from `list`; empty: the first recognised controller that opens
  int timeout_ms = 0;  // --timeout, whose default the command table gives
  bool verify = true;
  // set: write the values as read where the controller holds one that the
  // setting cannot (see held_settings.h), rather than refuse.
  bool accept_limited = false;
  bool json = false;
};

int ListCommand(HidBackend& backend, bool json, Console& console);
int ReadCommand(HidBackend& backend, const DeviceOptions& options, Console& console);
// `file` is a path or "-" for the standard input.
int WriteCommand(HidBackend& backend, const DeviceOptions& options, const std::string& file, Console& console);
int SetCommand(HidBackend& backend, const DeviceOptions& options, const std::vector<std::string>& assignments,
               Console& console);

// Exits kExitOk when the controller holds what the document says,
// kExitDiffers when not, having printed each setting that differs.
int DiffCommand(HidBackend& backend, const DeviceOptions& options, const std::string& file, Console& console);

}  // namespace brindex::ctl
