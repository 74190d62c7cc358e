#pragma once
// brindexctl's exit codes: 1 is diff's "they differ", as diff(1) has it;
// the others are the values of BSD's sysexits.h, spelt out here because
// Windows has no such header.

namespace brindex::ctl {

enum ExitCode : int {
  kExitOk = 0,
  kExitDiffers = 1,       // diff: the controller and the document differ
  kExitUsage = 64,        // EX_USAGE: the command line is wrong
  kExitDataError = 65,    // EX_DATAERR: a bad document or value
  kExitNoInput = 66,      // EX_NOINPUT: the file cannot be read
  kExitUnavailable = 69,  // EX_UNAVAILABLE: no controller
  kExitOsError = 71,      // EX_OSERR: the system could not list the HID devices
  kExitIoError = 74,      // EX_IOERR: writing to or reading from the controller failed
  kExitTempFail = 75,     // EX_TEMPFAIL: no answer in time, or another brindexctl kept the controller
  // The settings changed between set's read and its write: another program
  // wrote them, and set wrote nothing. The next value after EX_TEMPFAIL, not
  // sysexits' EX_PROTOCOL.
  kExitChanged = 76,
  kExitNoPermission = 77, // EX_NOPERM: the controller may not be opened
};

}  // namespace brindex::ctl
