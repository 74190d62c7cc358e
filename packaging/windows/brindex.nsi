; Per-user installer of Brindex: no administrator rights, installs into
; %LOCALAPPDATA%\Programs\Brindex, adds a Start-menu shortcut and registers
; an uninstaller that removes exactly what was installed.
; makensis -DVERSION=<x.y> -DFULL_VERSION=<x.y.z> -DFILES=<generated .nsh> -DOUTFILE=<setup.exe>
;          -DLICENSE=<LICENSE.txt> [-DSIGN=<command that signs the file it is given>] brindex.nsi
; (scripts/windows/package.sh passes them.)
; A 64-bit installer for the 64-bit program; it also runs where only 64-bit
; programs run (wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
!include "LogicLib.nsh"
!include "FileFunc.nsh"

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

; The GPL asks for no agreement to use the program: the page shows it, and
; its button goes on.
LicenseData "${LICENSE}"
LicenseText "Brindex is free software under the GNU General Public License, version 3 or later. The licences of the parts it carries are in the licenses folder." "$(^NextBtn)"

; No folder to choose: the user's own program folder is writable by that user
; alone, while a folder such as C:\Brindex would inherit "Authenticated
; Users: Modify" from C:\, and another user could replace its DLLs.
Page license
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The folder of the install that the uninstall entry names, if any; the
; files found that cannot be replaced, one per line.
Var previous
Var blocked

Function .onInit
  SetShellVarContext current
  ; Also over a folder given on the command line (/D=).
  StrCpy $INSTDIR "${INSTALL_FOLDER}"
  Call FindPrevious
  ${If} $previous != ""
  ${AndIf} $previous != $INSTDIR
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Brindex is installed in $previous. Setup removes that copy and installs Brindex ${VERSION} into $INSTDIR." /SD IDOK IDOK move
    Quit
    move:
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; An older installer may have put Brindex into a folder given with /D=; its
; uninstall entry says where: InstallLocation, or else the folder of
; UninstallString. Nothing is taken from an entry whose folder is gone.
Function FindPrevious
  ReadRegStr $previous HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $previous == ""
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "UninstallString"
    ${If} $0 != ""
      StrCpy $1 $0 1
      ${If} $1 == '"'
        ; '"C:\...\uninstall.exe" ...': the part between the quotes.
        StrCpy $0 $0 "" 1
        StrCpy $2 0
        ${Do}
          StrCpy $1 $0 1 $2
          ${IfThen} $1 == '"' ${|} ${ExitDo} ${|}
          ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
          IntOp $2 $2 + 1
        ${Loop}
        StrCpy $0 $0 $2
      ${EndIf}
      ${GetParent} "$0" $previous
    ${EndIf}
  ${EndIf}
  ${IfNot} ${FileExists} "$previous\*.*"
    StrCpy $previous ""
  ${EndIf}
FunctionEnd

; Pushed: a file that setup would replace or remove. A read-only one is made
; writable; one that still cannot be opened for writing (a running program
; or a DLL it loaded) is noted in $blocked.
Function CheckReplaceable
  Exch $R0
  Push $R1
  ${If} ${FileExists} $R0
    SetFileAttributes $R0 NORMAL
    ClearErrors
    FileOpen $R1 $R0 a
    ${If} ${Errors}
      StrCpy $blocked "$blocked$R0$\r$\n"
    ${Else}
      FileClose $R1
    ${EndIf}
  ${EndIf}
  Pop $R1
  Pop $R0
FunctionEnd

; Every file is replaced, or none: a running copy is found before anything
; is written. Interactively the user is asked to close it; silently (/S)
; setup fails with the reason.
Function EnsureReplaceable
  ${Do}
    StrCpy $blocked ""
    !insertmacro BRINDEX_CHECK_FILES "$INSTDIR"
    ${If} $previous != ""
    ${AndIf} $previous != $INSTDIR
      !insertmacro BRINDEX_CHECK_FILES "$previous"
    ${EndIf}
    ${IfThen} $blocked == "" ${|} ${ExitDo} ${|}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Brindex is running, or some of its files cannot be replaced:$\r$\n$\r$\n$blocked$\r$\nClose Brindex and brindexctl, then choose Retry." /SD IDCANCEL IDRETRY check_again
    StrCpy $0 "these files are in use or cannot be written (close Brindex and brindexctl first):$\r$\n$blocked"
    Call Fail
    check_again:
  ${Loop}
FunctionEnd

; Removes the install the uninstall entry names. In the user's own program
; folder, which only the user can change, its uninstaller (run in place and
; waited for) removes what that version installed. Nothing is run from any
; other folder (one given to an older installer, such as C:\Brindex, which
; other users may change): the files are removed by name.
Function RemovePrevious
  ${IfThen} $previous == "" ${|} Return ${|}
  DetailPrint "Removing the copy in $previous"
  ${If} $previous == $INSTDIR
  ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
    ClearErrors
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR' $1
    ${If} ${Errors}
    ${OrIf} $1 != 0
      StrCpy $0 "the uninstaller of the copy in $INSTDIR failed ($1)"
      Call Fail
    ${EndIf}
  ${EndIf}
  !insertmacro BRINDEX_REMOVE_FILES "$previous"
  Delete "$previous\uninstall.exe"
  RMDir "$previous"
  ${If} $previous != $INSTDIR
  ${AndIf} ${FileExists} "$previous\brindex.exe"
    StrCpy $0 "the copy in $previous could not be removed"
    Call Fail
  ${EndIf}
FunctionEnd

; $0: the reason. A scripted install reads it on its standard error, when it
; has one, and sees a non-zero exit code.
Function Fail
  DetailPrint "Setup failed: $0"
  System::Call 'kernel32::GetStdHandle(i -12) p.r1'
  ${If} $1 P<> 0
  ${AndIf} $1 P<> -1
    FileWrite $1 "Brindex setup failed: $0$\r$\n"
  ${EndIf}
  SetErrorLevel 2
  Abort
FunctionEnd

Section "Brindex"
  Call EnsureReplaceable
  Call RemovePrevious
  ClearErrors
  !insertmacro BRINDEX_INSTALL_FILES
  ${If} ${Errors}
    StrCpy $0 "not every file could be written to $INSTDIR"
    Call Fail
  ${EndIf}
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
  !insertmacro BRINDEX_REMOVE_FILES "$INSTDIR"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Brindex.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
  ; The parent that the default location may have created, when empty.
  RMDir "$LOCALAPPDATA\Programs"
SectionEnd
