; The Windows installer: the ready folder of scripts/windows/build.sh into
; Program Files for every user of the machine, a Start-menu shortcut, an
; entry under installed programs, and the uninstaller made before by
; uninstall.nsi. scripts/package-windows.sh runs both.
;
;   makensis -DFILES=files.nsh -DUNINSTALLER=uninstall.exe -DSIZE_KB=n -DOUTFILE=setup.exe setup.nsi
;
; FILES defines TREKKOMAT_INSTALL_FILES, which puts down every file of the
; ready folder; SIZE_KB is what they and the uninstaller take together.

!include "trekkomat.nsh"
!include "${FILES}"

OutFile "${OUTFILE}"
; A new version goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; A file that cannot be written stops the install rather than being left out.
AllowSkipFiles off

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro TREKKOMAT_LANGUAGES
!insertmacro TREKKOMAT_VERSION_RECORD "${PRODUCT} Setup" "Trekkomat-${RELEASE_VERSION}-setup-win64.exe"

Function .onInit
  SetShellVarContext all
  ; What Qt 6 runs on.
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "$(NEEDS_WINDOWS_10)" /SD IDOK
    Abort
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(NEEDS_ADMIN)" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
FunctionEnd

Section
  ; An earlier install goes first, through its own uninstaller: that takes
  ; away exactly what it put down, so nothing of an older version stays
  ; beside the new one. It refuses while the program runs.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    retry:
    ClearErrors
    ExecWait '"$0\uninstall.exe" /S _?=$0' $1
    ${If} ${Errors}
    ${OrIf} $1 != 0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(STILL_RUNNING)" /SD IDCANCEL IDRETRY retry
      Abort "$(STILL_RUNNING)"
    ${EndIf}
    ; Run in place (_?=), the uninstaller cannot delete itself.
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  !insertmacro TREKKOMAT_INSTALL_FILES
  SetOutPath "$INSTDIR"
  File "/oname=uninstall.exe" "${UNINSTALLER}"
  ; Started from the install folder, like a double click on the program.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\Trekkomat.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${RELEASE_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Trekkomat.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_PAGE}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd
