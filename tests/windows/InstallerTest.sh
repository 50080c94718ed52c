#!/usr/bin/env bash
# The installer under Wine, silently (/S): the programs land in Program Files with the
# uninstaller and the uninstall entry; with the window, the Start-menu entry and "Open
# with" for .bin, never .bin's default program. The uninstaller (/S) then leaves nothing.
#   InstallerTest.sh INSTALLER WINEPREFIX
set -euo pipefail
installer="$(realpath "$1")"
export WINEPREFIX="$(realpath -m "$2")" WINEDEBUG=-all
folder="$WINEPREFIX/drive_c/Program Files/Quarnet"
failures=0
check() { # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
key() { wine reg query "$1" ${2:+/v "$2"} >/dev/null 2>&1; }
# Whether the key's default value holds something ("(value not set)" when it does not).
default_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep 'REG_SZ' | grep -qv '(value not set)'; }

bin_default_before=no
default_value 'HKLM\Software\Classes\.bin' && bin_default_before=yes
wine "$installer" /S
wineserver -w
check "quarnet-cli.exe installed" test -f "$folder/quarnet-cli.exe"
check "README.txt and COPYRIGHT.txt installed" test -f "$folder/README.txt" -a -f "$folder/COPYRIGHT.txt"
check "the uninstaller installed" test -f "$folder/uninstall.exe"
check "the uninstall entry" key 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet' DisplayName
check "the installed quarnet-cli runs" sh -c "wine '$folder/quarnet-cli.exe' --version | grep -q '^quarnet-cli '"
if [ -f "$folder/quarnet.exe" ]; then
  check "the Start-menu entry" test -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quarnet.lnk"
  check "Open with Quarnet for .bin" key 'HKLM\Software\Classes\.bin\OpenWithProgids' Quarnet.FirmwareImage
  check "the window's open verb" key 'HKLM\Software\Classes\Applications\quarnet.exe\shell\open\command'
fi
if [ "$bin_default_before" = no ]; then
  check ".bin has no default program" eval '! default_value "HKLM\Software\Classes\.bin"'
fi

wine "$folder/uninstall.exe" /S
wineserver -w
check "the folder is gone" test ! -e "$folder"
check "the uninstall entry is gone" sh -c "! wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quarnet' >/dev/null 2>&1"
check "Open with is gone" sh -c "! wine reg query 'HKLM\\Software\\Classes\\.bin\\OpenWithProgids' /v Quarnet.FirmwareImage >/dev/null 2>&1"
check "the Start-menu entry is gone" test ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quarnet.lnk"
echo "$failures check(s) failed"
[ "$failures" -eq 0 ]
