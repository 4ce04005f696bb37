; The installer of the game for 64-bit Windows: the program, its pictures,
; font and licences in Program Files, a Start-menu entry, and an uninstaller
; that takes it all away again. makensis -DVERSION=... -DSTAGE=folder -DOUT=file
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

Name "Pelmora"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Pelmora"
RequestExecutionLevel admin
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Pelmora"
VIAddVersionKey "FileDescription" "Pelmora installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "MIT licence, the Pelmora developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The game reads its pictures from the folder it starts in: the shortcut
  ; starts it in its own.
  CreateDirectory "$SMPROGRAMS\Pelmora"
  CreateShortCut "$SMPROGRAMS\Pelmora\Pelmora.lnk" "$INSTDIR\pelmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Pelmora developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelmora.exe"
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
