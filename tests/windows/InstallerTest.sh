#!/usr/bin/env bash
# The installer under Wine, silently (/S): the programs land in Program Files with the
# uninstaller and the uninstall entry; with the window, the Start-menu entry and "Open
# with" for .bin, never .bin's default program; the user's PATH is left as it was. The
# uninstaller (/S) then leaves nothing. Installed again with /PATH (the checkbox ticked),
# the folder is on the user's PATH once, and the uninstaller takes it off, keeping the rest.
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
user_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z_]*SZ *//p'; }
# Whether the key's default value holds something ("(value not set)" when it does not).
default_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep 'REG_SZ' | grep -qv '(value not set)'; }

bin_default_before=no
default_value 'HKLM\Software\Classes\.bin' && bin_default_before=yes
wine "$installer" /S
wineserver -w
check "quarnet-cli.exe installed" test -f "$folder/quarnet-cli.exe"
check "README.txt, MANUAL.txt and COPYRIGHT.txt installed" test -f "$folder/README.txt" -a -f "$folder/MANUAL.txt" -a -f "$folder/COPYRIGHT.txt"
manual_covers_all() { local word; for word in info extract diff map unpack pack replace verify MANIFEST check_value_matches; do grep -q "$word" "$folder/MANUAL.txt" || return 1; done; }
path_without_folder() { ! user_path | grep -qi 'Program Files.Quarnet'; }
check "the manual covers every command and the manifest" manual_covers_all
check "the PATH is left alone by default" path_without_folder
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
# The PATH checkbox: an entry of the user's own stays, the folder comes and goes.
path_has_folder_once() { [ "$(user_path | tr ';' '\n' | grep -ci 'Program Files.Quarnet')" = 1 ]; }
path_keeps_mine() { user_path | tr ';' '\n' | grep -qx 'C:.mine'; }
path_is_mine_alone() { [ "$(user_path)" = 'C:\mine' ]; }
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\mine' /f >/dev/null 2>&1
wine "$installer" /S /PATH
wineserver -w
check "/PATH adds the folder to the user's PATH once" path_has_folder_once
check "/PATH keeps the user's own entries" path_keeps_mine
wine "$folder/uninstall.exe" /S
wineserver -w
check "the uninstaller takes the folder off the PATH, keeping the user's own entries" path_is_mine_alone
check "the folder is gone again" test ! -e "$folder"
wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]
