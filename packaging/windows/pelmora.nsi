; The installer of the game for 64-bit Windows: the program, its pictures,
; font and licences in Program Files, a Start-menu entry, and an uninstaller
; that takes it all away again. Neither changes anything while the game
; runs: Windows would keep the running program's files, and leave a game
; half removed or half replaced. Each looks when it starts, and again when
; it begins to change files. Both speak English and Japanese, as Windows'
; language for the user chooses (words.nsh).
;
; The uninstaller runs in place (_?= in the strings registered for it): an
; NSIS uninstaller run otherwise copies itself aside and returns at once,
; and whoever ran it (a package manager, the list of apps) would see
; success whatever the copy then did. Run in place it reports its own
; status, and the status is the truth:
;   0     everything is gone, the folder too
;   1     the player cancelled on its first page (NSIS's own)
;   2     the game runs, and nothing was changed
;   3     something could not be removed: it says what remains
;   3010  everything is gone but its own file, which could not be moved
;         out of the folder (a temporary folder on another volume; always
;         under Wine, which refuses to move a running program's file):
;         Windows deletes it, and the folder, when it next starts (Windows
;         Installer's "restart needed")
; Its own file cannot be deleted while it runs, but it can be moved: as its
; last step it moves itself into the temporary folder, to be deleted when
; Windows next starts, and the folder, empty, goes at once.
;   makensis -INPUTCHARSET UTF8 -DVERSION=... -DSTAGE=folder -DICON=file.ico -DOUT=file
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' own times are not kept: they would make every build differ.
SetDateSave off

!include LogicLib.nsh

LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Japanese.nlf"
!addincludedir "${__FILEDIR__}"
!include words.nsh

Name "Pelmora"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Pelmora"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Pelmora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Pelmora installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the Pelmora developers. MIT licence."

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
; The game holds this mutex for as long as it runs (platform/sdl/win_single_copy_lock.cpp).
!define RUNNING "Local\pelmora-single-copy"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
DirText "$(DIR_TEXT)"
InstallButtonText "$(INSTALL_BUTTON)"
UninstallText "$(UNINSTALL_TEXT)" "$(UNINSTALL_FROM)"
UninstallButtonText "$(UNINSTALL_BUTTON)"

; Waits while the game runs: the player closes it and retries, or cancels.
; Run silently (/S), nobody can close it: the run ends at once, with status 2
; and nothing changed. The mutex the game holds counts as running whether it
; can be opened or not: one made by a copy with more rights than this one
; (run elevated, or as another user) exists all the same.
!macro REFUSE_WHILE_RUNNING UN
Function ${UN}RefuseWhileRunning
  check:
    ; SYNCHRONIZE access is enough to see that the mutex exists.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING}") p .r0 ?e'
    Pop $1
    ${If} $0 P<> 0
    ${OrIf} $1 = 5  ; ERROR_ACCESS_DENIED
      ${If} $0 P<> 0
        System::Call 'kernel32::CloseHandle(p r0)'
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY check
      SetErrorLevel 2
      Quit
    ${EndIf}
FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
  Call RefuseWhileRunning
FunctionEnd

Function un.onInit
  Call un.RefuseWhileRunning
  ; Done is done: the window closes by itself when all is removed.
  SetAutoClose true
FunctionEnd

Section
  ; The game may have started since the installer did.
  Call RefuseWhileRunning
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The game reads its pictures from the folder it starts in: the shortcut
  ; starts it in its own, and shows the program's own icon.
  CreateDirectory "$SMPROGRAMS\Pelmora"
  CreateShortCut "$SMPROGRAMS\Pelmora\$(SHORTCUT_NAME).lnk" "$INSTDIR\pelmora.exe" "" "$INSTDIR\pelmora.exe" 0 \
    SW_SHOWNORMAL "" "$(SHORTCUT_DESCRIPTION)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "$(PUBLISHER)"
  ; The shortcut's name is in the installing player's language: the
  ; uninstaller, perhaps run in another, reads it here.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "PelmoraShortcut" "$SMPROGRAMS\Pelmora\$(SHORTCUT_NAME).lnk"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelmora.exe,0"
  ; _?= takes the folder as it is, spaces and all, without quotes, last.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What could not be removed, one line each, for the box and the status.
Var remains

!macro REMOVE_FILE PATH
  ClearErrors
  Delete "${PATH}"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "${PATH}"
    StrCpy $remains "$remains$\r$\n${PATH}"
  ${EndIf}
!macroend

!macro REMOVE_FOLDER PATH
  ClearErrors
  RMDir /r "${PATH}"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "${PATH}\*.*"
    StrCpy $remains "$remains$\r$\n${PATH}"
  ${EndIf}
!macroend

; $0 "more" where the folder holds anything but this program's own file.
Function un.HoldsMoreThanItself
  StrCpy $0 ""
  FindFirst $2 $3 "$INSTDIR\*.*"
  ${DoWhile} $3 != ""
    ${If} $3 != "."
    ${AndIf} $3 != ".."
    ${AndIf} $3 != "uninstall.exe"
      StrCpy $0 "more"
    ${EndIf}
    FindNext $2 $3
  ${Loop}
  FindClose $2
FunctionEnd

Section "Uninstall"
  ; The game may have started since the uninstaller did.
  Call un.RefuseWhileRunning
  SetShellVarContext all
  StrCpy $remains ""
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "PelmoraShortcut"
  ${If} $0 == ""
    StrCpy $0 "$SMPROGRAMS\Pelmora\$(SHORTCUT_NAME).lnk"
  ${EndIf}
  !insertmacro REMOVE_FILE "$0"
  ClearErrors
  RMDir "$SMPROGRAMS\Pelmora"
  ${If} ${FileExists} "$SMPROGRAMS\Pelmora\*.*"
    StrCpy $remains "$remains$\r$\n$SMPROGRAMS\Pelmora"
  ${EndIf}
  !insertmacro REMOVE_FOLDER "$INSTDIR\image"
  !insertmacro REMOVE_FOLDER "$INSTDIR\licences"
  !insertmacro REMOVE_FILE "$INSTDIR\pelmora.exe"
  !insertmacro REMOVE_FILE "$INSTDIR\VL-Gothic-Regular.ttf"
  !insertmacro REMOVE_FILE "$INSTDIR\LICENSE.txt"
  ClearErrors
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${If} ${Errors}
    StrCpy $remains "$remains$\r$\nHKLM\${UNINSTALL_KEY}"
  ${EndIf}

  ; This program's own file: moved into the temporary folder (a running
  ; program's file can be moved on its own volume, not deleted), to be
  ; deleted when Windows next starts. Where it cannot be moved (a temporary
  ; folder on another volume; Wine, which refuses it) it stays, and Windows
  ; deletes it, and the folder, then. An uninstaller run from elsewhere
  ; removes the one in the folder as any file.
  StrCpy $1 0
  ${If} "$EXEPATH" != "$INSTDIR\uninstall.exe"
    !insertmacro REMOVE_FILE "$INSTDIR\uninstall.exe"
    Goto folder
  ${EndIf}
  GetTempFileName $0
  Delete $0
  System::Call 'kernel32::MoveFileExW(w "$EXEPATH", w "$0", i 0) i .r2'
  ${If} $2 <> 0
  ${AndIfNot} ${FileExists} "$EXEPATH"
    System::Call 'kernel32::MoveFileExW(w "$0", p 0, i 4)'  ; MOVEFILE_DELAY_UNTIL_REBOOT
  ${Else}
    System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4) i .r2'
    ${If} $2 <> 0
      StrCpy $1 1  ; goes at the next start
    ${Else}
      StrCpy $remains "$remains$\r$\n$EXEPATH"
    ${EndIf}
  ${EndIf}
  folder:
  ClearErrors
  ${If} $1 = 1
    RMDir /REBOOTOK "$INSTDIR"
    Call un.HoldsMoreThanItself
  ${Else}
    RMDir "$INSTDIR"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\*.*"
  ${AndIf} $1 = 0
  ${OrIf} $0 == "more"
    StrCpy $remains "$remains$\r$\n$INSTDIR"
  ${EndIf}

  ${If} $remains != ""
    ${If} $1 = 1
      StrCpy $remains "$remains$\r$\n$EXEPATH $(AT_RESTART)"
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(REMAINS)$remains" /SD IDOK
    SetErrorLevel 3
  ${ElseIf} $1 = 1
    DetailPrint "$EXEPATH $(AT_RESTART)"
    SetErrorLevel 3010
  ${EndIf}
SectionEnd
