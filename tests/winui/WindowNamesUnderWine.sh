#!/usr/bin/env bash
# The Windows window (quarnet.exe) under Wine with Unicode names, as users open images: one
# named in Cyrillic from its command line, one in another Cyrillic folder from the Open
# dialog (the name typed), and the first again by a drop from the desktop (XDND, as a Linux
# file manager drops). After each, the panels are read back from screenshots, and Save Block
# writes the chosen block into the image's folder: the file's bytes are checked.
#
#   WindowNamesUnderWine.sh QUARNET_EXE WINE_PREFIX WINUI_PROBE_EXE MAKE_TEST_IMAGE
#
# Exits 77 (skipped) where wine, Xvfb, xdotool, ImageMagick, a C compiler or Xlib's headers
# are missing (the drop is made by tests/winui/XdndDrop.c, built here).
set -uo pipefail

exe=$1
prefix=$2
probe=$3
make_image=$4
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=WineWindows.sh
. "$here/WineWindows.sh"
wine_windows_need wine wineserver winepath Xvfb xdotool import convert cc
wine_windows_start "$prefix" window-names-under-wine-failed.png 141 190
export WINEPREFIX=$prefix WINEDEBUG=-all
shot_settle=0.7
cc -O2 -o "$work/xdnd-drop" "$here/XdndDrop.c" -lX11 2>"$work/cc.log" || { echo "SKIP: XdndDrop.c does not build: $(head -n 3 "$work/cc.log")"; exit 77; }

# --- Two images in Cyrillic folders, their blocks of different sizes. ---
first=$work/Прошивки/Прошивка.bin
second=$work/Другие/Вторая.bin
mkdir -p "${first%/*}" "${second%/*}"
"$make_image" boot:256 maincode:4096 userdb:320 >"$first"
"$make_image" boot:256 maincode:640 logo:512 >"$second"
block_of() { # image position span: the block's bytes
  tail -c +$(($2 + 1)) "$1" | head -c "$3"
}

area() { # file left top width height: the area's pixels, one line
  awk -v l="$2" -v t="$3" -v r="$(($2 + $4))" -v b="$(($3 + $5))" '
    { split($1, p, ","); x = p[1] + 0; y = p[2] + 0 }
    x >= l && x < r && y >= t && y < b { printf "%s %s %s;", $2, $3, $4 }' "$1"
}
opened() { # file
  echo "$(area "$1" 17 97 111 15)|$(area "$1" 137 97 111 15)|$(area "$1" 257 97 111 15)|$(area "$1" 10 10 197 29)"
}
# Chooses the second block (Home twice, as WindowUnderWine.sh tells why, then Down), presses
# Save Block, answers the confirmation.
save_second_block() {
  xdotool mousemove --window "$form" $((16 + 56)) $((150 + 10)) click 1 2>/dev/null
  sleep 1
  xdotool key Escape 2>/dev/null
  sleep 0.5
  for key in Home Home Down; do xdotool key "$key" 2>/dev/null; sleep 0.5; done
  shot "$work/chosen.txt"
  (($(ink "$work/chosen.txt" 137 153 111 15) > 10)) || fail "no version shown for the chosen block"
  xdotool mousemove --window "$form" $((16 + 56)) $((184 + 12)) click 1 2>/dev/null
  local box
  box=$(window_named Quarnet) || fail "no confirmation after Save Block"
  xdotool key Return 2>/dev/null
  window_gone "$box" || fail "the confirmation stays"
}

# Waits up to 10 s for FILE to hold the block's bytes (image offset size file); the box that
# confirms Save Block may be answered before a loaded machine has the file in place.
saved_block_is() {
  for _ in $(seq 100); do
    block_of "$1" "$2" "$3" | cmp -s - "$4" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# --- From the command line: a relative name in a Cyrillic folder. ---
(cd "$work" && exec wine "$exe" "Прошивки/Прошивка.bin") >"$work/wine.log" 2>&1 &
wine_pid=$!
credit=$(window_named Quarnet) || fail "no credit box (Wine's log: $(tail -n 5 "$work/wine.log"))"
xdotool key Return 2>/dev/null
window_gone "$credit" || fail "the credit box stays"
form=$(window_named "3Quarnet V1 by the Quarnet developers") || fail "no window"
shot "$work/first.txt"
for panel in "17 97" "137 97" "257 97"; do
  (($(ink "$work/first.txt" $panel 111 15) > 10)) || fail "the panel at $panel is empty after opening $first from the command line"
done
first_look=$(opened "$work/first.txt")
save_second_block
saved_block_is "$first" 256 4096 "${first%/*}/maincode.bin" || fail "${first%/*}/maincode.bin does not hold the block's bytes: $(cd "$work" && find . -type f -name '*.bin' | sort | tr '\n' ' ')"

# --- From the Open dialog: the second image's name typed, in Cyrillic. ---
xdotool mousemove --window "$form" 100 24 click 1 2>/dev/null
dialog=$(window_named Open) || fail "no Open dialog"
sleep 0.5
# Into the folder first, then the file by its name, as a user goes there. The names are put
# into the dialog's name box by the probe: xdotool types characters outside the keyboard's
# layout by remapping a key, and under load the dialog reads some as others ("..\уугие").
type_in_dialog() { # text
  WINEPREFIX=$prefix WINEDEBUG=-all wine "$probe" type "$1" 2>/dev/null || fail "no name box in the Open dialog for $1"
  xdotool key Return 2>/dev/null
}
# The dialog empties its name box once it has gone into a folder: the name goes in after that
# (winui_probe dialog: the folder it shows and its name box).
dialog_shows() { # folder name: waits up to 20 s for the dialog to show them
  for _ in $(seq 100); do
    [[ $(WINEPREFIX=$prefix WINEDEBUG=-all wine "$probe" dialog 2>/dev/null | tr -d '\r') == "$1"$'\t'"$2" ]] && return 0
    sleep 0.2
  done
  return 1
}
type_in_dialog "..\\Другие"
dialog_shows Другие "" || fail "the dialog did not go into Другие: $(WINEPREFIX=$prefix WINEDEBUG=-all wine "$probe" dialog 2>/dev/null)"
type_in_dialog "Вторая.bin"
window_gone "$dialog" || fail "the Open dialog stays"
# The image opens once the dialog is gone: until its panels change, or 10 s.
for _ in $(seq 20); do
  shot "$work/second.txt"
  [[ $(opened "$work/second.txt") != "$first_look" ]] && (($(ink "$work/second.txt" 17 97 111 15) > 10)) && break
done
second_look=$(opened "$work/second.txt")
[[ $second_look != "$first_look" ]] || fail "the window shows the first image still after opening $second from the dialog"
for panel in "17 97" "137 97" "257 97"; do
  (($(ink "$work/second.txt" $panel 111 15) > 10)) || fail "the panel at $panel is empty after opening $second"
done
save_second_block
saved_block_is "$second" 256 640 "${second%/*}/maincode.bin" || fail "${second%/*}/maincode.bin does not hold the block's bytes: $(cd "$work" && find . -type f -name '*.bin' | sort | tr '\n' ' ')"

# --- By a drop: the first image again, as a file manager drops it. ---
rm -f "${first%/*}/maincode.bin"
uri=file://$(printf '%s' "$first" | perl -pe 's/([^A-Za-z0-9\/._~-])/sprintf("%%%02X", ord($1))/ge')
eval "$(xdotool getwindowgeometry --shell "$form")"
"$work/xdnd-drop" "$form" $((X + 190)) $((Y + 120)) "$uri" || fail "the drop was not taken"
sleep 1
shot "$work/dropped.txt"
[[ $(opened "$work/dropped.txt") == "$first_look" ]] || fail "after the drop of $first the window does not show it as it did from the command line"
save_second_block
saved_block_is "$first" 256 4096 "${first%/*}/maincode.bin" || fail "after the drop, Save Block wrote no maincode.bin with the block's bytes into ${first%/*}: $(cd "$work" && find . -type f -name '*.bin' | sort | tr '\n' ' ')"

# --- Exit. ---
xdotool mousemove --window "$form" $((136 + 60)) $((224 + 16)) click 1 2>/dev/null
for _ in $(seq 200); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wine_pid" 2>/dev/null && fail "the program runs on after Exit"
wait "$wine_pid"
status=$?
wine_pid=
((status == 0)) || fail "the program ended with status $status"
echo "PASS"
