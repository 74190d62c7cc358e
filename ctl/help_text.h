#pragma once
// What --help prints, and so what help2man makes the manual page from.

#include <string>

namespace brindex::ctl {

std::string HelpText();

}  // namespace brindex::ctl
