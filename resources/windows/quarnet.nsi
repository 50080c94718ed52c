; The Windows installer, made by scripts/build-windows with makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with the files> [-DWINDOW] -DOUTFILE=<exe> quarnet.nsi
; It installs the programs to Program Files, adds the window to the Start menu and offers it
; under "Open with" for .bin files, never as their default program. The uninstaller takes
; all of it away again. STAGE holds quarnet-cli.exe, README.txt and COPYRIGHT.txt, and
; quarnet.exe when WINDOW is defined.
Unicode true
; A 64-bit installer, as the programs are: it runs where they run, Wine without 32-bit support included.
Target amd64-unicode
!include "x64.nsh"

Name "Quarnet ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quarnet"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet"
; The window under "Open with": an application key and a ProgID named among .bin's
; OpenWithProgids. .bin's own default value is never written, so no other program loses it.
!define APP_KEY "Software\Classes\Applications\quarnet.exe"
!define PROGID "Quarnet.FirmwareImage"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quarnet"
  SetOutPath "$INSTDIR"
  File "${STAGE}\quarnet-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\COPYRIGHT.txt"
!ifdef WINDOW
  File "${STAGE}\quarnet.exe"
  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\Quarnet.lnk" "$INSTDIR\quarnet.exe"
  WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "Quarnet"
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".bin" ""
  WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '"$INSTDIR\quarnet.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Firmware image (Quarnet)"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open" "FriendlyAppName" "Quarnet"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\quarnet.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.bin\OpenWithProgids" "${PROGID}" ""
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quarnet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quarnet developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\quarnet-cli.exe"
  Delete "$INSTDIR\quarnet.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\COPYRIGHT.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quarnet.lnk"
  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegValue HKLM "Software\Classes\.bin\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.bin\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.bin"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
