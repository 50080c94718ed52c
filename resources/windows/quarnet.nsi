; The Windows installer, made by scripts/build-windows with makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with the files> [-DWINDOW] -DOUTFILE=<exe> quarnet.nsi
; It installs the programs to Program Files, adds the window to the Start menu and offers it
; under "Open with" for .bin files, never as their default program. The uninstaller takes
; all of it away again. STAGE holds quarnet-cli.exe, README.txt, MANUAL.txt and
; COPYRIGHT.txt, and quarnet.exe when WINDOW is defined.
; A checkbox, off by default, adds the folder to the user's PATH, so that quarnet-cli runs
; from any prompt; the uninstaller takes it out again. Silently, /PATH ticks it.
Unicode true
; A 64-bit installer, as the programs are: it runs where they run, Wine without 32-bit support included.
Target amd64-unicode
!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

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

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quarnet" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\quarnet-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\MANUAL.txt"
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

; The user's PATH (HKCU\Environment), a list separated by ";". A value longer than NSIS
; strings hold is left alone rather than cut.
Section /o "Add quarnet-cli to the PATH" SecPath
  ReadRegStr $0 HKCU "Environment" "Path"
  StrLen $1 $0
  ${If} $1 > 900
    DetailPrint "The PATH is too long to change here; add $INSTDIR to it by hand."
  ${Else}
    ${WordAdd} "$0" ";" "+$INSTDIR" $0
    WriteRegExpandStr HKCU "Environment" "Path" "$0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "AddedToPath" "1"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
  ${EndIf}
SectionEnd

; After the sections, whose numbers it names.
Function .onInit
  SetRegView 64
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == "1"
    ReadRegStr $0 HKCU "Environment" "Path"
    ${un.WordAdd} "$0" ";" "-$INSTDIR" $0
    ${If} $0 == ""
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$0"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
  ${EndIf}
  Delete "$INSTDIR\quarnet-cli.exe"
  Delete "$INSTDIR\quarnet.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\MANUAL.txt"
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
