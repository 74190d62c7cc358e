#pragma once
// The toolkit's own texts (a field's context menu, its message boxes) in
// the system's language, as in every program built on it, where a
// catalogue for that language is at hand. The window's own texts are
// Russian whatever the language.

class QCoreApplication;

namespace brindex {

// Loads the toolkit's catalogue for the system's language, from the
// toolkit's translations folder on Linux and from the program's own folder
// on Windows; without one the toolkit's texts stay in English.
void InstallToolkitTranslation(QCoreApplication& application);

}  // namespace brindex
