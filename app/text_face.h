#pragma once
// The window's texts are Russian and its numbers Latin digits, and both
// must show in one face. The face that the toolkit finds for a font may
// lack Cyrillic letters: under wine without its own Tahoma, the stand-in
// for the Windows dialog font is a mathematical face, with serif digits and
// no Cyrillic. The toolkit then draws the letters in a fallback face and
// the digits in the first one, so that a field's number and its label
// differ.

#include <QFont>

namespace brindex {

// `font`, or where its face draws no Cyrillic letters, the same font in the
// face that the toolkit draws them in.
QFont FontForRussianText(const QFont& font);

}  // namespace brindex
