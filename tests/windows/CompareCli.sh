#!/usr/bin/env bash
# quarnet-cli.exe under Wine against the Linux quarnet-cli, on the same crafted images:
# info, extract, diff, unpack, pack, replace and verify must give the same standard output,
# standard error, exit status and files, byte for byte, once the folder's path is put aside
# (each program shows it its own way) and the "\r" of Windows' line ends dropped; also for
# images and folders named in Cyrillic, CJK, Greek and emoji, "/"-rooted paths and wildcards
# (which the shell expands for the Linux program, and quarnet-cli.exe itself).
#   CompareCli.sh LINUX_CLI WINDOWS_CLI MAKE_TEST_IMAGE [WINEPREFIX]
set -uo pipefail
linux="$(realpath "$1")"
windows="$(realpath "$2")"
make_image="$(realpath "$3")"
WINEPREFIX="$(realpath -m "${4:-${WINEPREFIX:-$HOME/.wine}}")"
export WINEPREFIX WINEDEBUG=-all
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# The folder's path as each program shows it, "/tmp/x/linux" and "Z:\tmp\x\windows" (in
# JSON "Z:\\tmp\\x\\windows"), with the separator after it, becomes "<DIR>/". The reason a
# file error gives is each system's own text ("No such file or directory", "The system cannot
# find the file specified"): it becomes "<REASON>".
plain() { # FILE SIDE DIR
  if [ "$2" = windows ]; then
    tr -d '\r' < "$1" | DIR="$3" perl -pe '$json = $ENV{DIR} =~ s/\\/\\\\/gr; s/\Q$json\E(\\\\)?/<DIR>\//g; s/\Q$ENV{DIR}\E(\\)?/<DIR>\//g'
  else
    DIR="$3" perl -pe 's/\Q$ENV{DIR}\E\/?/<DIR>\//g' < "$1"
  fi | perl -pe 's/(Cannot [a-z ]+ file "[^"]*"\. ).+$/$1<REASON>/'
}

# The arguments for one side: "@DIR@" in one becomes the side's folder, and "@GLOB@PATTERN"
# the files that match the pattern for Linux (as the shell expands it) and the pattern
# itself for Windows.
side_arguments() { # SIDE ARGS...
  local side=$1; shift
  arguments=()
  local argument
  for argument in "$@"; do
    argument=${argument//@DIR@/$work/$side}
    if [[ $argument == @GLOB@* ]]; then
      argument=${argument#@GLOB@}
      if [ "$side" = linux ]; then
        mapfile -t matches < <(cd "$work/$side" && compgen -G "$argument" | LC_ALL=C sort)
        arguments+=("${matches[@]}")
        continue
      fi
    fi
    arguments+=("$argument")
  done
}

# run NAME ARGS...: runs both programs in fresh twin folders holding the images, then
# compares what they printed, their status and the files they left.
run() {
  local name=$1; shift
  local side
  for side in linux windows; do
    rm -rf "$work/$side"; mkdir -p "$work/$side"
    cp -r "$work"/images/. "$work/$side/"
  done
  side_arguments linux "$@"
  (cd "$work/linux" && "$linux" "${arguments[@]}" > "$work/linux.out" 2> "$work/linux.err"; echo $? > "$work/linux.status")
  side_arguments windows "$@"
  (cd "$work/windows" && wine "$windows" "${arguments[@]}" > "$work/windows.out" 2> "$work/windows.err"; echo $? > "$work/windows.status")
  local ok=yes
  # Each side ran in a folder of its own name: the comparison sees both as the same folder.
  for stream in out err; do
    if ! diff <(plain "$work/linux.$stream" linux "$work/linux") <(plain "$work/windows.$stream" windows "$windows_dir") \
         > "$work/diff"; then
      echo "FAIL $name: standard $stream differs (< Linux, > Windows)"; cat "$work/diff"; ok=no
    fi
  done
  if [ "$(cat "$work/linux.status")" != "$(cat "$work/windows.status")" ]; then
    echo "FAIL $name: exit status $(cat "$work/linux.status") on Linux, $(cat "$work/windows.status") on Windows"; ok=no
  fi
  if ! diff -r "$work/linux" "$work/windows" > "$work/diff"; then
    echo "FAIL $name: the files left differ"; cat "$work/diff"; ok=no
  fi
  [ "$ok" = yes ] && echo "ok   $name" || failures=$((failures + 1))
}

mkdir -p "$work/images" "$work/windows"
# The Windows side's folder as Windows names it, asked once: winepath under a loaded Wine
# server has answered nothing now and then, which made every character of a run's output
# differ.
windows_dir="$(winepath -w "$work/windows" 2>/dev/null | tr -d '\r')"
if [ -z "$windows_dir" ]; then
  echo "FAIL winepath gave no Windows name for $work/windows" >&2
  exit 1
fi
"$make_image" boot:256 maincode:4096 'logo:320' rootfs:1024 > "$work/images/fw.bin"
"$make_image" boot:256 maincode:4096 'logo:512' user:640 rootfs:1024 > "$work/images/fw2.bin"
# Names with bytes that are shown escaped, and names that make no file name anywhere. (Names
# that only Windows refuses, and bytes that Windows takes through its code page, are
# Windows' own: tests/platform/FileNamesTest.cpp.)
"$make_image" 'boot:256' 'a/b:128' '..:128' "$(printf 'x\\y')":128 "$(printf 'caf\xe9')":128 'tail:128' > "$work/images/odd.bin"
"$make_image" 'boot:256' 'a/b:128' "$(printf 'x\\y')":128 'c:d:128' 'tail:128' > "$work/images/paths.bin"
head -c 100 "$work/images/fw.bin" > "$work/images/short.bin"
head -c 3000 /dev/urandom > "$work/images/noise.bin"
# Names of people's own scripts, as images in folders named alike; padded to the walk's
# bound, so that unpack and pack take them.
unicode=("Прошивки/Прошивка.bin" "固件/固件.bin" "Υλικό/εικόνα.bin" "📦 box/🔧.bin")
for image in "${unicode[@]}"; do
  mkdir -p "$work/images/${image%/*}"
  "$make_image" boot:256 maincode:4096 logo:320 > "$work/images/$image"
  truncate -s $((0x1F0000)) "$work/images/$image"
done
"$linux" unpack "$work/images/固件/固件.bin" -C "$work/images/固件/распак" > /dev/null

run "info" info fw.bin
run "info of several" info fw.bin fw2.bin odd.bin
run "info --json" info --json fw.bin odd.bin
run "info --jsonl" info --jsonl fw.bin fw2.bin
run "info of a short file" info short.bin
run "info of noise" info noise.bin
run "info of a missing file" info missing.bin
run "info with an unknown option" info --bogus fw.bin
run "extract --all" extract fw.bin --all
run "extract --all --numbered -C" extract fw2.bin --all --numbered -C out
run "extract of names that are paths" extract paths.bin --all
run "extract one block" extract fw.bin logo
run "extract a missing name" extract fw.bin lgo
run "extract --payload --trim" extract fw.bin --all --payload --trim
run "diff of two images" diff fw.bin fw2.bin
run "diff --json" diff --json fw.bin fw2.bin
run "diff of one image with itself" diff fw.bin fw.bin
run "diff with a missing file" diff fw.bin missing.bin
run "verify" verify fw.bin fw2.bin
run "verify --json" verify --json odd.bin short.bin
run "info of Unicode names" info "${unicode[@]}"
run "info --json of Unicode names" info --json "${unicode[@]}"
run "extract -C a Cyrillic folder" extract "Прошивки/Прошивка.bin" --all -C "Прошивки"
run "extract --numbered -C an emoji folder" extract "📦 box/🔧.bin" --all --numbered -C "📦 box"
run "unpack -C a CJK folder" unpack "固件/固件.bin" -C "固件/新"
run "pack from a CJK folder into a Greek one" pack "固件/распак" -o "Υλικό/νέο.bin"
run "replace across Unicode folders" replace "Υλικό/εικόνα.bin" maincode "固件/распак/02-maincode.bin" -o "📦 box/новый.bin"
run "verify of Unicode names" verify "${unicode[@]}"
run "a /-rooted path" info @DIR@/fw.bin
run "a /-rooted path into a Unicode folder" extract @DIR@/fw.bin logo -C "@DIR@/Прошивки"
run "a wildcard matching several files" verify "@GLOB@fw*.bin"
run "a wildcard matching one file" verify "@GLOB@Прошивки/*.bin"
run "wildcards beside names" info --jsonl "@GLOB@*2.bin" "固件/固件.bin"

echo "$failures comparison(s) failed"
[ "$failures" -eq 0 ]
