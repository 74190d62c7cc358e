#pragma once
// Text from a document or a command line, quoted for a message so that the
// message reads one way only: the text can neither end its quotes early,
// break the message into lines of its own, send commands to the terminal,
// nor change how the rest of the line displays (a right-to-left override in
// a key reverses everything after it) or hide characters from view.

#include <QString>

#include <string>
#include <string_view>

namespace brindex::ctl {

// "text" in UTF-8, with
//   " and \ as \" and \\;
//   line feed, carriage return and tab as \n, \r and \t;
//   every other control character (category Cc), format character (Cf: the
//   bidirectional marks, embeddings, overrides and isolates, the zero-width
//   characters, the byte order mark, ...), line and paragraph separator
//   (Zl, Zp) and unpaired surrogate as \uXXXX, or beyond U+FFFF as
//   \UXXXXXXXX, in lower-case hex digits.
// Everything else, letters of any script and characters beyond U+FFFF among
// them, stands as it is.
std::string Quoted(const QString& text);
// The same for UTF-8 text; a byte that is no UTF-8 shows as U+FFFD, and a
// byte order mark at the start is shown like any other.
std::string Quoted(std::string_view utf8);

}  // namespace brindex::ctl
