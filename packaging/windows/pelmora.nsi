; The installer of the game for 64-bit Windows: the program, its pictures,
; font and licences in Program Files, a Start-menu entry, and an uninstaller
; that takes it all away again. Neither changes anything while the game
; runs: Windows would keep the running program's files, and leave a game
; half removed or half replaced. Each looks when it starts, and again when
; it begins to change files.
;
; The uninstaller runs in place (_?= in the strings registered for it): an
; NSIS uninstaller run otherwise copies itself aside and returns at once,
; and whoever ran it (a package manager, the list of apps) would see
; success whatever the copy then did. Run in place it reports its own
; status. Its own file cannot go while it runs: as its last step it starts a
; copy of itself from the temporary folder (/CLEANUP), which removes that
; file and the folder as soon as it has ended, and is itself deleted when
; Windows next starts.
;   makensis -DVERSION=... -DSTAGE=folder -DICON=file.ico -DOUT=file
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' own times are not kept: they would make every build differ.
SetDateSave off

!include LogicLib.nsh
!include FileFunc.nsh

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
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Pelmora is running. Close the game first, then choose Retry." /SD IDCANCEL IDRETRY check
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
  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/CLEANUP" $R1
  ${IfNot} ${Errors}
    Call un.Cleanup
  ${EndIf}
  Call un.RefuseWhileRunning
  ; Done is done: the window closes by itself when all is removed.
  SetAutoClose true
FunctionEnd

; The copy started from the temporary folder once the uninstall is done:
; waits for the uninstaller to end (ten seconds at most), takes its file and
; the folder away, and asks Windows to delete this copy when it next starts.
Function un.Cleanup
  StrCpy $R2 0
  ${Do}
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $R2 $R2 + 1
  ${LoopUntil} $R2 >= 100
  RMDir "$INSTDIR"
  System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4)'  ; MOVEFILE_DELAY_UNTIL_REBOOT
  SetErrorLevel 0
  Quit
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
  CreateShortCut "$SMPROGRAMS\Pelmora\Pelmora.lnk" "$INSTDIR\pelmora.exe" "" "$INSTDIR\pelmora.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Pelmora developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelmora.exe,0"
  ; _?= takes the folder as it is, spaces and all, without quotes, last.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; The game may have started since the uninstaller did.
  Call un.RefuseWhileRunning
  SetShellVarContext all
  Delete "$SMPROGRAMS\Pelmora\Pelmora.lnk"
  RMDir "$SMPROGRAMS\Pelmora"
  RMDir /r "$INSTDIR\image"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\pelmora.exe"
  Delete "$INSTDIR\VL-Gothic-Regular.ttf"
  Delete "$INSTDIR\LICENSE.txt"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; This program runs from the folder: a copy of it takes its file and the
  ; folder once it has ended.
  GetTempFileName $0
  CopyFiles /SILENT "$EXEPATH" $0
  Exec '"$0" /CLEANUP _?=$INSTDIR'
SectionEnd
