; The installer of the game for 64-bit Windows: the program, its pictures,
; font and licences in Program Files, a Start-menu entry, and an uninstaller
; that takes it all away again. Neither changes anything while the game
; runs: Windows would keep the running program's files, and leave a game
; half removed or half replaced.
;   makensis -DVERSION=... -DSTAGE=folder -DICON=file.ico -DOUT=file
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' own times are not kept: they would make every build differ.
SetDateSave off

!include LogicLib.nsh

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
; and nothing changed.
!macro REFUSE_WHILE_RUNNING UN
Function ${UN}RefuseWhileRunning
  check:
    ; SYNCHRONIZE access is enough to see that the mutex exists.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING}") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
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
  Call un.RefuseWhileRunning
FunctionEnd

Section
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Pelmora\Pelmora.lnk"
  RMDir "$SMPROGRAMS\Pelmora"
  RMDir /r "$INSTDIR\image"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\pelmora.exe"
  Delete "$INSTDIR\VL-Gothic-Regular.ttf"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
