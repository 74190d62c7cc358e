#pragma once
// What `brindexctl --completion-words` prints for the bash completion
// (ctl/completion/brindexctl): the commands, the options each takes, what
// their values are, what each command takes after its name, and the
// settings, one word a line:
//
//   command <name>                    a command
//   option <command> <--long>         an option that the command takes
//   option - <--long>                 one taken with any command or none
//   value <-s or --long> <kind>       an option that takes a value: "device" or "other"
//   argument <command> <kind>         what follows the command: "file" or "setting"
//   setting <key>                     a setting of `set`
//
// The fields are separated by tabs. Nothing in it comes from a device.

#include <string>

namespace brindex::ctl {

std::string CompletionWords();

}  // namespace brindex::ctl
