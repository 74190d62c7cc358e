#pragma once
// Reading the document that `write` takes, from a file, a FIFO or the
// standard input, with a bound: a settings document is well under 1 KiB, and
// an endless source (/dev/zero, `yes |`) must be refused, not held in memory.

#include <QByteArray>

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "exit_codes.h"
#include "protocol/settings_values.h"

namespace brindex::ctl {

// The largest document taken; a thousand times what the nine settings need.
inline constexpr qsizetype kLargestDocumentBytes = qsizetype{1} << 20;

struct DocumentInput {
  std::optional<QByteArray> text;  // set when read whole and within the bound
  ExitCode failure = kExitOk;      // otherwise why not, said on `err` already
};

// Reads `file` ("-": `standard_input`), never more than
// kLargestDocumentBytes + 1 bytes. A longer input ends with kExitDataError
// (said on `err`; whether anything was written is the caller's to say),
// an unreadable one with kExitNoInput.
DocumentInput ReadDocumentInput(const std::string& file, std::istream& standard_input, std::ostream& err);

// Reads `file` as ReadDocumentInput does and checks it as a settings
// document. Gives the settings, or nothing with `failure` set, having said on
// `err` what was wrong (each mistake of a document refused, with kExitDataError).
std::optional<SettingsValues> ReadSettingsFile(const std::string& file, std::istream& standard_input,
                                               std::ostream& err, ExitCode& failure);

// How a message names `file`: "standard input" for "-".
std::string SourceName(const std::string& file);

}  // namespace brindex::ctl
