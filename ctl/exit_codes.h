#pragma once
// brindexctl's exit codes: 1 is diff's "they differ", as diff(1) has it;
// the others are the values of BSD's sysexits.h, spelt out here because
// Windows has no such header. What each means to the user is said once, in
// the command table (command_table.cpp), from which --help says it.

namespace brindex::ctl {

enum ExitCode : int {
  kExitOk = 0,
  kExitDiffers = 1,
  kExitUsage = 64,        // EX_USAGE
  kExitDataError = 65,    // EX_DATAERR
  kExitNoInput = 66,      // EX_NOINPUT
  kExitUnavailable = 69,  // EX_UNAVAILABLE
  kExitOsError = 71,      // EX_OSERR
  kExitIoError = 74,      // EX_IOERR
  kExitTempFail = 75,     // EX_TEMPFAIL
  // sysexits.h's EX_PROTOCOL, whose meaning (a remote protocol error) is
  // not this one's: no value there fits set's case, so it takes the next.
  kExitChanged = 76,
  kExitNoPermission = 77,  // EX_NOPERM
};

}  // namespace brindex::ctl
