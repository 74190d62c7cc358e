; A stand-in of an older Brindex installer, for the upgrade test: it
; installs the same files into the folder it is given (/D=), and its
; uninstall entry names that folder only through UninstallString.
;   makensis -DFILES=<the build's brindex-files.nsh> -DOUTFILE=<setup.exe> older-installer.nsi
Target amd64-unicode
RequestExecutionLevel user
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindex"
!include "${FILES}"
Name "Brindex (older)"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Brindex"
Page directory
Page instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Brindex"
  !insertmacro BRINDEX_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Brindex.lnk" "$INSTDIR\brindex.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Brindex"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "3.0.0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
SectionEnd

Section "Uninstall"
  !insertmacro BRINDEX_REMOVE_FILES "$INSTDIR"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Brindex.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
