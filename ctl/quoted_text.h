#pragma once
// Text from a document or a command line, quoted for a message. Control
// characters are shown escaped, so that a value can neither break a message
// into lines of its own nor send commands to the terminal.

#include <QString>

#include <string>
#include <string_view>

namespace brindex::ctl {

// "text" in UTF-8, with each control character as \n, \r, \t or \uXXXX.
std::string Quoted(const QString& text);
std::string Quoted(std::string_view utf8);

}  // namespace brindex::ctl
