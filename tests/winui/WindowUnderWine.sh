#!/usr/bin/env bash
# The Windows window (quarnet.exe) under Wine on a virtual X display (Xvfb), driven as a user
# would: started with an image named on its command line, the credit box answered, blocks
# chosen with the arrow keys and by typing the start of their names, Save Block with its
# confirmations and error boxes, an image opened in the open dialog by a full path typed into
# it, then Exit. Checks the written blocks' bytes and that nothing else is written, the exit
# status, and the layout by reading pixels of screenshots: the panels' lowered bevels, the
# buttons and the logo where the window's design places them, and the chosen block's version
# and date drawn into their panels. What pixels cannot tell, WINDOW_PROBE reads from the
# system: the boxes' texts, the task-bar button's text, and that the open dialog's history
# in the registry holds nothing of the program.
#
#   WindowUnderWine.sh QUARNET_EXE WINE_PREFIX WINDOW_PROBE MAKE_TEST_IMAGE
#
# Exits 77 (skipped) where wine, Xvfb, xdotool or ImageMagick's import and convert are missing.
# Under Xvfb no window manager runs: windows have no frame, the newest one has the keyboard
# (keys go there as typed, through XTEST: Wine takes keys sent to a window otherwise), and an
# X window is the Windows window's inside.
set -uo pipefail

exe=$1
prefix=$2
probe=$3
make_image=$4

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=WineWindows.sh
. "$here/WineWindows.sh"
wine_windows_need wine wineserver Xvfb xdotool import convert
wine_windows_start "$prefix" window-under-wine-failed.png 91 140

# --- The image: eleven blocks of 256 bytes, the first with the signature, made by
# make_test_image over patterned bytes; names whose first letters repeat, and names Windows
# takes or refuses as file names. ---
image=$work/images/sample.bin
mkdir -p "$work/images" "$work/elsewhere"
names=(bootloader maincode ota logo part00 part01 part05 "v1." CON "x|y" userdb)
blocks=()
for i in "${!names[@]}"; do
  date="2007-06-$((10 + i))"
  ((i == 0)) && date="SMT 2007-06-01"
  blocks+=(--date "$date" --version "v$i.$((i * 7 % 10))" "${names[$i]}:256")
done
"$make_image" --fill pattern "${blocks[@]}" >"$image" || fail "make_test_image failed"
# The same image in another folder, opened there by its full path typed into the open dialog.
cp "$image" "$work/elsewhere/other.bin"
# A folder at the name the block "userdb" is saved to.
mkdir "$work/images/userdb.bin"

probe() { # the probe's answer, without Windows' line ends
  WINEPREFIX=$prefix WINEDEBUG=-all wine "$probe" "$@" 2>/dev/null | tr -d '\r'
}

# --- Another program's folder in the open dialog's history, which must stay. ---
mkdir -p "$prefix"
probe seed
history_before=$(probe history)
[[ $history_before == *other.exe* ]] || fail "the probe could not seed the dialog's history: $history_before"

# --- Start: the credit box comes up before the window. ---
(cd "$work" && WINEPREFIX=$prefix WINEDEBUG=-all exec wine "$exe" images/sample.bin) >"$work/wine.log" 2>&1 &
wine_pid=$!
credit=$(window_named Quarnet) || fail "no credit box (Wine's log: $(tail -n 5 "$work/wine.log"))"
xdotool key Return 2>/dev/null
window_gone "$credit" || fail "the credit box stays"
form=$(window_named "3Quarnet V1 by the Quarnet developers") || fail "no window"

# --- Pixels of the window's inside, read from a screenshot. ---
# The window's geometry: left, top, width and height.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$form")"
  left=$X top=$Y width=$WIDTH height=$HEIGHT
}
pixel() { # file x y: prints "r g b"
  awk -v key="$2,$3" '$1 == key { print $2, $3, $4; exit }' "$1"
}
brightness() { # file x y
  pixel "$@" | awk '{ print $1 + $2 + $3 }'
}

layout=$work/layout.txt
shot "$layout"
[[ $width == 384 && $height == 257 ]] || fail "the window's inside is ${width}x$height, not 384x257"
background=$(pixel "$layout" 2 50)

# Panels: the group box's inside starts at 8, 64; each panel is 113 x 17 with a lowered bevel,
# its shadow on the top and left edges and its light on the bottom and right ones.
for place in "16 96" "136 96" "256 96" "136 152" "256 152"; do
  read -r x y <<<"$place"
  outside=$(brightness "$layout" $((x - 1)) $((y + 8)))
  shadow_left=$(brightness "$layout" "$x" $((y + 8)))
  shadow_top=$(brightness "$layout" $((x + 56)) "$y")
  light_right=$(brightness "$layout" $((x + 112)) $((y + 8)))
  light_bottom=$(brightness "$layout" $((x + 56)) $((y + 16)))
  after=$(brightness "$layout" $((x + 113)) $((y + 8)))
  ((shadow_left < outside && shadow_top < outside)) || fail "panel at $x,$y: no shadow on its top and left edges"
  ((light_right > shadow_left && light_bottom > shadow_top)) || fail "panel at $x,$y: its bottom and right edges are not lit"
  ((after == outside)) || fail "panel at $x,$y is wider than 113"
done

# Buttons: Open at 8,8 (201 x 33), Exit at 136,224 (121 x 33), Save Block at 16,184 (113 x 25):
# each draws its edges inside its place, and the window's background lies just outside.
for place in "8 8 201 33" "136 224 121 33" "16 184 113 25"; do
  read -r x y w h <<<"$place"
  [[ $(pixel "$layout" $((x - 1)) $((y + h / 2))) == "$background" || $x -le 8 ]] ||
    fail "button at $x,$y: something drawn left of it"
  inside=$(ink "$layout" "$x" "$y" "$w" "$h")
  ((inside > 2 * (w + h))) || fail "button at $x,$y: nothing drawn in its place"
  [[ $(pixel "$layout" $((x + w + 1)) $((y + h / 2))) == "$(pixel "$layout" $((x + w + 2)) $((y + h / 2)))" ]] ||
    fail "button at $x,$y is wider than $w"
done

# The block list at 16,150, 113 x 21 when closed: its edges inside, the background around.
for place in "15 160" "16 149" "20 149" "20 171" "129 160"; do
  read -r x y <<<"$place"
  [[ $(pixel "$layout" "$x" "$y") == "$background" ]] || fail "something drawn at $x,$y just outside the block list"
done
(($(ink "$layout" 16 150 113 21) > 2 * (113 + 21))) || fail "nothing drawn in the block list's place"

# Labels: each one's text in its 13-pixel row, over the panel or list it names.
for place in "48 80 39" "176 80 22" "296 80 24" "56 130 27" "168 128 35" "296 128 23"; do
  read -r x y w <<<"$place"
  (($(ink "$layout" $((x - 1)) "$y" $((w + 12)) 13) > 10)) || fail "no label text at $x,$y"
  (($(ink "$layout" $((x - 1)) $((y - 3)) $((w + 12)) 3) == 0)) || fail "the label at $x,$y reaches above its row"
done

# The logo: drawn from 248,0, 133 x 63 of the control's 137 x 65, the rest the background.
logo=$(brightness "$layout" 250 10)
((logo < 300)) || fail "no dark logo at 250,10"
[[ $(pixel "$layout" 382 30) == "$background" ]] || fail "the logo is wider than 133"

# --- Choosing by keys. The Version panel's pixels tell which block is chosen: each block has
# a version of its own, and the pictures of the panel for each are taken by choosing with the
# arrow keys. ---
panel_of() { # file: the Version panel's inside, as one word
  awk '{ split($1, p, ","); x = p[1] + 0; y = p[2] + 0 }
    x >= 137 && x < 248 && y >= 153 && y < 168 { print }' "$1" | md5sum | cut -d' ' -f1
}
version_now() { # the Version panel's picture now
  shot "$work/now.txt"
  panel_of "$work/now.txt"
}
((${#background} > 0)) || fail "no background"
empty_panel=$(panel_of "$layout")
(($(ink "$layout" 137 153 111 15) == 0)) || fail "the Version panel shows something before a block is chosen"

# Down straight after the image is opened chooses the first block, as Home does.
key Down
after_down=$(version_now)
key Home
first=$(version_now)
[[ $after_down != "$empty_panel" ]] || fail "Down after Open chose no block"
[[ $after_down == "$first" ]] || fail "Down after Open chose another block than the first"
declare -A version
version[bootloader]=$first
for name in maincode ota logo part00 part01 part05; do
  key Down
  version[$name]=$(version_now)
done
[[ ${version[ota]} != "${version[logo]}" && ${version[part00]} != "${version[part05]}" ]] || fail "two blocks' versions look alike"
chosen=$work/chosen.txt
shot "$chosen"
(($(ink "$chosen" 257 153 111 15) > 10)) || fail "the Date panel stays empty after choosing a block"

# Typing the start of a name: the whole prefix counts, without regard to case; a pause of
# half a second starts a new one, looked for after the chosen block.
key Home
for step in "logo logo" "pa part00" "part05 part05" "OTA ota" "p part00" "p part01" "l logo" "o ota"; do
  read -r text name <<<"$step"
  typed "$text"
  [[ $(version_now) == "${version[$name]}" ]] || fail "typing \"$text\" did not choose $name"
done

# --- Save Block of names Windows takes as they are and of names it refuses. ---
save_block() { # clicks Save Block; prints the box that comes up as the probe reads it; the
  # focus goes back from the button to the list
  xdotool mousemove --window "$form" $((16 + 56)) $((184 + 12)) click 1 2>/dev/null
  local box
  box=$(window_named Quarnet) || return 1
  sleep 0.3
  probe box
  xdotool key Return 2>/dev/null
  window_gone "$box" || return 1
  sleep 0.2
  xdotool key shift+Tab 2>/dev/null
}
folder_path=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$work/images" 2>/dev/null | tr -d '\r')
declare -A expected_box
expected_box["v1."]=$'plain\tOk  v1..bin'
expected_box[CON]=$'icon\tCannot create file "'"$folder_path"'\CON.bin". A name of a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9) cannot be a file name on Windows.'
expected_box["x|y"]=$'icon\tCannot create file "'"$folder_path"'\x|y.bin". A name holding <, >, ", |, ? or * cannot be a file name on Windows.'
expected_box[userdb]=$'icon\tCannot create file "'"$folder_path"'\userdb.bin". '"$(probe reason 5)."
for step in "v1. v1." "con CON" "x| x|y" "u userdb"; do
  read -r text name <<<"$step"
  typed "$text"
  box=$(save_block) || fail "no box, or one that stays, after Save Block of $name"
  [[ $box == "${expected_box[$name]}" ]] || fail "Save Block of $name said: $box (not: ${expected_box[$name]})"
done
cmp -s <(tail -c +$((7 * 256 + 1)) "$image" | head -c 256) "$work/images/v1..bin" || fail "v1..bin does not hold the block v1."

# --- The task-bar button reads the application's title, not the window's caption. ---
taskbar=$(probe taskbar)
[[ $taskbar == $'Quarnet\nowner\tQuarnet' ]] || fail "the task-bar windows are: $taskbar"
# Minimised, the window hides behind its task-bar button; restored from the button, it comes
# back as it was, with the keyboard.
probe minimize
window_gone "$form" || fail "the window stays on the screen when minimised"
probe restore
form=$(window_named "3Quarnet V1 by the Quarnet developers") || fail "the window does not come back from its task-bar button"
key Home
[[ $(version_now) == "${version[bootloader]}" ]] || fail "the restored window does not take keys"

# --- Open by a full path typed into the open dialog: the image elsewhere opens, and Save
# Block writes into the working directory, which the dialog left where it was. ---
xdotool mousemove --window "$form" $((8 + 100)) $((8 + 16)) click 1 2>/dev/null
dialog=$(window_named Open) || fail "no open dialog"
sleep 0.5
xdotool key ctrl+a 2>/dev/null
xdotool type --delay 20 "$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$work/elsewhere/other.bin" 2>/dev/null | tr -d '\r')" 2>/dev/null
xdotool key Return 2>/dev/null
window_gone "$dialog" || fail "the open dialog stays"
sleep 0.5
history_open=$(probe history)
[[ $history_open == "$history_before" ]] || fail "the open dialog's history changed: $history_open (before: $history_before)"
key shift+Tab shift+Tab Down Down
[[ $(version_now) == "${version[maincode]}" ]] || fail "Down twice after the dialog's Open did not choose maincode"
box=$(save_block) || fail "no confirmation after Save Block of maincode"
[[ $box == $'plain\tOk  maincode.bin' ]] || fail "Save Block of maincode said: $box"

# --- Exit. ---
xdotool mousemove --window "$form" $((136 + 60)) $((224 + 16)) click 1 2>/dev/null
for _ in $(seq 200); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wine_pid" 2>/dev/null && fail "the program runs on after Exit"
wait "$wine_pid"
status=$?
wine_pid=
((status == 0)) || fail "the program ended with status $status"
history_after=$(probe history)
[[ $history_after == "$history_before" ]] || fail "the open dialog's history changed: $history_after (before: $history_before)"

# The blocks go to the working directory, which opening the first image from the command
# line made that image's folder; the dialog, given a full path, left it there.
saved=$work/images/maincode.bin
[[ -f $saved ]] || fail "no maincode.bin written; the files are: $(cd "$work" && find . -type f | sort | tr "\n" " ")"
tail -c +257 "$image" | head -c 256 | cmp -s - "$saved" || fail "maincode.bin does not hold bytes 256 to 511 of the image"
written=$(cd "$work" && find images elsewhere -mindepth 1 | sort | tr "\n" " ")
[[ $written == "elsewhere/other.bin images/maincode.bin images/sample.bin images/userdb.bin images/v1..bin " ]] ||
  fail "the files written are not just maincode.bin and v1..bin: $written"
echo "PASS"
