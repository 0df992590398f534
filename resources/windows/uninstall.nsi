; The uninstaller, uninstall.exe, made before the installer and on its own:
; an uninstaller carries the version record of the script that makes it, and
; this one describes the uninstaller, not the setup. makensis builds it while
; compiling this script, and !uninstfinalize copies it to UNINSTALLER for
; setup.nsi to install; the installer this script also makes (WRITER) is
; never run and can be deleted.
;
;   makensis -DFILES=files.nsh -DUNINSTALLER=uninstall.exe -DWRITER=writer.exe uninstall.nsi
;
; FILES (made by scripts/package-windows.sh from the ready folder) defines
; TREKKOMAT_REMOVE_FILES: every file the installer puts down, then its
; folders, deepest first.

!include "trekkomat.nsh"
!include "${FILES}"

OutFile "${WRITER}"
!uninstfinalize 'cp -- "%1" "${UNINSTALLER}"' = 0

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro TREKKOMAT_LANGUAGES
!insertmacro TREKKOMAT_VERSION_RECORD "${PRODUCT} Uninstaller" "uninstall.exe"

Section
  WriteUninstaller "$EXEDIR\uninstall.exe"
SectionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; 1 when the file exists and cannot be opened for writing: Windows opens no
; running program's file for writing.
Function un.InUse
  Exch $0
  ClearErrors
  ${If} ${FileExists} $0
    FileOpen $0 $0 a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $0
      StrCpy $0 0
    ${EndIf}
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Exch $0
FunctionEnd

Section Uninstall
  ; A running Trekkomat or trekkomat-cli holds its program file and the DLLs
  ; beside it: asked before anything goes, so that no half program stays
  ; behind. Silent, it gives up at once (exit code 2).
  retry:
  Push "$INSTDIR\Trekkomat.exe"
  Call un.InUse
  Pop $0
  Push "$INSTDIR\trekkomat-cli.exe"
  Call un.InUse
  Pop $1
  ${If} "$0$1" != "00"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(STILL_RUNNING)" /SD IDCANCEL IDRETRY retry
    Abort "$(STILL_RUNNING)"
  ${EndIf}

  Delete "${SHORTCUT}"
  !insertmacro TREKKOMAT_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: a file of the user's own there (an english.lng beside the
  ; program) keeps the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
