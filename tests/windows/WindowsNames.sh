#!/usr/bin/env bash
# quarnet-cli.exe under Wine with the names Windows users have, where Windows differs from
# Linux (CompareCli.sh compares the rest with the Linux program): images and folders named
# in Cyrillic, CJK, Greek and emoji under three ANSI code pages (Wine takes them from LANG:
# 1252, 1251, 932), "-C" into such folders, "/"-rooted paths, wildcards matching none, one
# and several files, block names that the code page cannot hold, names equal but for case,
# CONIN$ and CONOUT$, links in an unpacked folder, and the console written in UTF-16.
#   WindowsNames.sh WINDOWS_CLI MAKE_TEST_IMAGE [WINEPREFIX]
set -uo pipefail
cli="$(realpath "$1")"
make_image="$(realpath "$2")"
WINEPREFIX="$(realpath -m "${3:-${WINEPREFIX:-$HOME/.wine}}")"
export WINEPREFIX WINEDEBUG=-all
work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
failures=0
check() { # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# q ARGS...: quarnet-cli.exe in the working folder; its output in $work/out and $work/err
# (the "\r" of Windows' line ends dropped), its status in $status.
q() {
  timeout 120 wine "$cli" "$@" > "$work/out.raw" 2> "$work/err.raw"
  status=$?
  tr -d '\r' < "$work/out.raw" > "$work/out"
  tr -d '\r' < "$work/err.raw" > "$work/err"
}
ok() { [ "$status" -eq 0 ]; }
failed() { [ "$status" -eq 1 ]; }
out_has() { grep -qF -- "$1" "$work/out"; }
err_has() { grep -qF -- "$1" "$work/err"; }
same() { cmp -s "$1" "$2"; }
# An image pack can rebuild: the last block runs to the bound, and the file with it.
unpackable() { "$make_image" "$@"; }
padded() { local file=$1; shift; "$make_image" "$@" > "$file"; truncate -s $((0x1F0000)) "$file"; }

# Wine takes the code pages from the locale, and needs it installed to read the command
# line: the two are made here (localedef, package locales), no root needed.
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"
languages=(C.UTF-8)
for locale in ru_RU ja_JP; do
  if localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" 2>/dev/null; then
    languages+=("$locale.UTF-8")
  else
    echo "FAIL the locale $locale.UTF-8 cannot be made (localedef, package locales)"; failures=$((failures + 1))
  fi
done

cd "$work"
for lang in "${languages[@]}"; do
  export LANG=$lang LC_ALL=$lang
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null # each code page in a server of its own
  rm -rf "$work/l"; mkdir "$work/l"; cd "$work/l"
  for pair in "Прошивки/Прошивка.bin" "固件/固件.bin" "Υλικολογισμικό/εικόνα.bin" "📦 box/🔧.bin"; do
    dir=${pair%/*}; image=$pair
    mkdir -p "$dir"
    padded "$image" boot:256 maincode:4096 logo:320
    q info "$image"
    check "$lang: info $image" eval 'ok && out_has "$image" && out_has "Signature  yes"'
    q info "$PWD/$image"
    check "$lang: info of the /-rooted path /…/$image" eval 'ok && out_has "Signature  yes"'
    q extract "$image" --all -C "$dir"
    check "$lang: extract -C $dir" eval 'ok && [ "$(stat -c %s "$dir/boot.bin")" = 256 ] && [ "$(stat -c %s "$dir/maincode.bin")" = 4096 ]'
    q unpack "$image" -C "$dir/распак"
    check "$lang: unpack -C $dir/распак" eval 'ok && [ -f "$dir/распак/manifest.json" ] && [ -f "$dir/распак/02-maincode.bin" ]'
    q pack "$dir/распак" -o "$dir/заново.bin"
    check "$lang: pack from $dir/распак gives the image again" eval 'ok && same "$image" "$dir/заново.bin"'
    q replace "$image" maincode "$dir/распак/02-maincode.bin" -o "$dir/замена.bin"
    check "$lang: replace in $dir" eval 'ok && same "$image" "$dir/замена.bin"'
    q verify "$image"
    check "$lang: verify $image" eval 'ok && out_has "$image: ok"'
  done

  # Wildcards, in the last component only, sorted by name; a literal name is literal.
  q verify "Прошивки/*.bin" # the blocks extracted there are no images: they fail
  check "$lang: a wildcard matching several files, sorted" eval '[ "$(cut -d: -f1 "$work/out" | uniq | tr "\n" " ")" = "Прошивки/boot.bin Прошивки/logo.bin Прошивки/maincode.bin Прошивки/замена.bin Прошивки/заново.bin Прошивки/Прошивка.bin " ]'
  q verify "Прошивки/Про?ивка.bin"
  check "$lang: a wildcard matching one file" eval 'ok && [ "$(cut -d: -f1 "$work/out" | uniq)" = "Прошивки/Прошивка.bin" ]'
  q info "Прошивки/*.none" "固件/固件.bin"
  check "$lang: a wildcard matching nothing is an error naming it; the others are read" eval 'failed && err_has "no file matches \"Прошивки/*.none\"" && out_has "Signature  yes"'
  cp "固件/固件.bin" "[固件].bin"
  q verify "[固件].bin"
  check "$lang: a name with no wildcard is taken as it is" eval 'ok && out_has "[固件].bin: ok"'
  q info "/x.bin"
  check "$lang: a /-rooted path is no option" eval 'failed && err_has "Cannot open file" && ! err_has "required"'
done
export LANG=C.UTF-8 LC_ALL=C.UTF-8
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
cd "$work"

# Block names through the ANSI code page: "x" and 0x81 are "xЃ" in 1251; in 932 a lead byte
# with nothing after it is no text; 1252 takes 0x81 for the control character U+0081.
"$make_image" boot:256 "$(printf 'x\x81')":128 tail:128 > cp.bin
mkdir cp1252 cp1251 cp932
LC_ALL=C.UTF-8 q extract cp.bin --all -C cp1252
check "1252: a block name holding a C1 control is refused" eval 'failed && err_has "a name holding a control character" && [ "$(ls cp1252 | tr "\n" " ")" = "boot.bin tail.bin " ]'
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
if [[ " ${languages[*]} " == *" ru_RU.UTF-8 "* ]]; then
  LC_ALL=ru_RU.UTF-8 q extract cp.bin --all -C cp1251
  check "1251: the same name is a letter there, and the file is named in Unicode" eval 'ok && [ -f "cp1251/xЃ.bin" ]'
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
fi
if [[ " ${languages[*]} " == *" ja_JP.UTF-8 "* ]]; then
  LC_ALL=ja_JP.UTF-8 q extract cp.bin --all -C cp932
  check "932: a block name the code page cannot hold is refused" eval 'failed && err_has "not text of the system'"'"'s code page" && [ "$(ls cp932 | tr "\n" " ")" = "boot.bin tail.bin " ]'
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
fi

# Names equal but for case are one file on Windows: the last block's, with the notice.
"$make_image" boot:256 Ab:128 aB:160 tail:128 > case.bin
mkdir case numbered
q extract case.bin Ab aB -C case
check "names equal but for case: one file, the last block's, and the notice" eval '[ "$(ls case)" = aB.bin ] && [ "$(stat -c %s case/aB.bin)" = 160 ] && grep -c "^wrote" out | grep -qx 1 && err_has "aB.bin holds block 3 \"aB\", which replaces block 2 (--numbered keeps each)"'
q extract case.bin Ab aB --numbered -C numbered
check "names equal but for case, --numbered: a file each" eval 'ok && [ "$(ls numbered | tr "\n" " ")" = "02-Ab.bin 03-aB.bin " ]'

# The console's own devices.
"$make_image" boot:256 'conin$:128' 'CONOUT$.bin:128' tail:128 > dev.bin
mkdir dev
q extract dev.bin --all -C dev
check "CONIN\$ and CONOUT\$ are refused as block names" eval 'failed && [ "$(grep -cF "a name of a device (CON, CONIN\$, CONOUT\$" "$work/err")" = 2 ] && [ "$(ls dev | tr "\n" " ")" = "boot.bin tail.bin " ]'
padded edit.bin boot:256 maincode:4096 logo:320
q unpack edit.bin -C edit
sed -i 's/"02-maincode.bin"/"CONIN$"/' edit/manifest.json
q pack edit -o conin.bin
check "a manifest naming CONIN\$ is refused, and the console is not read" eval 'failed && err_has "\"CONIN\$\" is not a file name inside the folder" && [ ! -e conin.bin ]'

# A link in the unpacked folder is refused, never followed: Wine shows a Unix link to a
# file as that file, and to a folder as a reparse point.
echo secret > secret.txt
q unpack edit.bin -C linked
rm linked/02-maincode.bin && ln -s "$work/secret.txt" linked/02-maincode.bin
q pack linked -o linked.bin
check "a link to a file in the unpacked folder is refused" eval 'failed && err_has "02-maincode.bin\". Is a symbolic link" && [ ! -e linked.bin ]'
rm linked/02-maincode.bin && mkdir elsewhere && ln -s "$work/elsewhere" linked/02-maincode.bin
q pack linked -o linked.bin
check "a link to a folder in the unpacked folder is refused" eval 'failed && err_has "02-maincode.bin\". Is a symbolic link" && [ ! -e linked.bin ]'

# The console takes UTF-16 (WriteConsoleW), whatever its code page: under script(1) Wine's
# console writes what it gets to the terminal in UTF-8, once; a pipe gets UTF-8 as it is.
mkdir "Прошивки"; padded "Прошивки/Прошивка.bin" boot:256 logo:320
LC_ALL=ru_RU.UTF-8 script -qec "wine '$cli' verify 'Прошивки/Прошивка.bin'" /dev/null > console.txt 2>&1
check "the console shows the name as itself" grep -q "Прошивки/Прошивка.bin: ok" console.txt
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
q verify "Прошивки/Прошивка.bin"
check "a pipe gets the name in UTF-8" out_has "Прошивки/Прошивка.bin: ok"

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]
