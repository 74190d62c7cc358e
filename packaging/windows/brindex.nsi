; Per-user installer of Brindex: no administrator rights, installs into
; %LOCALAPPDATA%\Programs\Brindex, adds a Start-menu shortcut and registers
; an uninstaller that removes exactly what was installed.
; makensis -DVERSION=<x.y> -DFULL_VERSION=<x.y.z> -DFILES=<generated .nsh> -DOUTFILE=<setup.exe>
;          [-DSIGN=<command that signs the file it is given>] brindex.nsi
; (scripts/windows/package.sh passes them.)
; A 64-bit installer for the 64-bit program; it also runs where only 64-bit
; programs run (wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define INSTALL_FOLDER "$LOCALAPPDATA\Programs\Brindex"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindex"
!include "${FILES}"

Name "Brindex ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${INSTALL_FOLDER}"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${FULL_VERSION}.0"
VIAddVersionKey "ProductName" "Brindex"
VIAddVersionKey "ProductVersion" "${FULL_VERSION}"
VIAddVersionKey "FileDescription" "Brindex ${VERSION} setup"
VIAddVersionKey "FileVersion" "${FULL_VERSION}"
VIAddVersionKey "LegalCopyright" "Brindex maintainers"

; Signed as makensis writes them: the installer, and the uninstaller that it
; carries and writes out at install time.
!ifdef SIGN
  !finalize '"${SIGN}" "%1"' = 0
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

; No folder to choose: the user's own program folder is writable by that user
; alone, while a folder such as C:\Brindex would inherit "Authenticated
; Users: Modify" from C:\, and another user could replace its DLLs.
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
  ; Also over a folder given on the command line (/D=).
  StrCpy $INSTDIR "${INSTALL_FOLDER}"
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Brindex"
  !insertmacro BRINDEX_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Brindex.lnk" "$INSTDIR\brindex.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Brindex"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${FULL_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brindex.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; File by file: the folder may hold files the user put there.
  !insertmacro BRINDEX_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Brindex.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
  ; The parent that the default location may have created, when empty.
  RMDir "$LOCALAPPDATA\Programs"
SectionEnd
