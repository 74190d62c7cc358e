#pragma once
// Where a Windows process looks for a DLL loaded by bare name. hidapi loads
// hid.dll and cfgmgr32.dll so; left alone, the search would reach the
// current folder and every folder on PATH. Called first in main, before
// anything loads a DLL. Other platforms have nothing to restrict.

namespace brindex {

#ifdef _WIN32
void RestrictDllSearchToProgramAndSystem();
#else
inline void RestrictDllSearchToProgramAndSystem() {}
#endif

}  // namespace brindex
