#include "device/dll_search.h"

#include <windows.h>

namespace brindex {

void RestrictDllSearchToProgramAndSystem() {
  // The program's folder for the libraries it ships (Qt, the compiler's
  // runtime), System32 for the system's. The program's own folder stays
  // first: whoever can write there can already replace Qt6Core.dll, which
  // the loader takes from it before main runs. Windows 10 and 11 always
  // have the call; should it fail, the search is merely left as it was.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace brindex
