#!/usr/bin/env bash
# The Windows window (quarnet.exe) under Wine on a virtual X display (Xvfb), driven as a user
# would: started with an image named on its command line, the credit box answered, a block
# chosen with the arrow keys, Save Block and its confirmation, then Exit. Checks the written
# block's bytes, the exit status, and the layout by reading pixels of screenshots: the
# panels' lowered bevels, the buttons and the logo where the window's design places them,
# and the chosen block's version and date drawn into their panels.
#
#   WindowUnderWine.sh QUARNET_EXE WINE_PREFIX
#
# Exits 77 (skipped) where wine, Xvfb, xdotool or ImageMagick's import and convert are missing.
# Under Xvfb no window manager runs: windows have no frame, the newest one has the keyboard
# (keys go there as typed, through XTEST: Wine takes keys sent to a window otherwise), and an
# X window is the Windows window's inside.
set -uo pipefail

exe=$1
prefix=$2

for tool in wine wineserver Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=
wine_pid=
finish() {
  [[ -n $wine_pid ]] && kill "$wine_pid" 2>/dev/null
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*"
  [[ -n ${DISPLAY:-} ]] && import -window root "$work/failed.png" 2>/dev/null && cp "$work/failed.png" "${QUARNET_PICTURE_DIR:-.}/window-under-wine-failed.png" 2>/dev/null
  exit 1
}

# --- The image: three blocks over random bytes, the first with the signature. ---
image=$work/images/sample.bin
mkdir -p "$work/images"
head -c 4096 /dev/urandom >"$image"
put_bytes() { # position, printf format of the bytes
  printf "$2" | dd of="$image" bs=1 seek="$1" conv=notrunc status=none
}
be32() { # a big-endian number as printf escapes
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255))
}
put_header() { # position, span, name, date, version
  dd if=/dev/zero of="$image" bs=1 seek="$1" count=64 conv=notrunc status=none
  put_bytes $(($1 + 4)) "$(be32 "$2")"
  put_bytes $(($1 + 8)) "$(be32 "$2")"
  put_bytes $(($1 + 16)) "$3"
  put_bytes $(($1 + 32)) "$4"
  put_bytes $(($1 + 48)) "$5"
}
put_header 0 1024 "bootloader" "SMT 2007-06-01" "b1.0"
put_header 1024 2048 "maincode" "2007-06-02" "m2.1"
put_header 3072 1024 "userdb" "2007-06-03" "u3.2"

# --- A display of our own. ---
display=
for number in $(seq 91 140); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then
    display=:$number
    break
  fi
done
[[ -n $display ]] || fail "no free X display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

window_named() { # exact name; prints the window's id once it is shown, within 60 s
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
window_gone() { # id; within 20 s
  for _ in $(seq 200); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

# --- Start: the credit box comes up before the window. ---
mkdir -p "$prefix"
(cd "$work" && WINEPREFIX=$prefix WINEDEBUG=-all exec wine "$exe" images/sample.bin) >"$work/wine.log" 2>&1 &
wine_pid=$!
credit=$(window_named Quarnet) || fail "no credit box (Wine's log: $(tail -n 5 "$work/wine.log"))"
xdotool key Return 2>/dev/null
window_gone "$credit" || fail "the credit box stays"
form=$(window_named "3Quarnet V1 by the Quarnet developers") || fail "no window"

# --- Pixels of the window's inside, read from a screenshot. ---
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$form")"
  left=$X top=$Y width=$WIDTH height=$HEIGHT
}
shot() { # file; the window's inside as one text line per pixel
  sleep 0.5
  geometry
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { print $1 "," $2, $4 + 0, $5 + 0, $6 + 0 }' >"$1"
}
pixel() { # file x y: prints "r g b"
  awk -v key="$2,$3" '$1 == key { print $2, $3, $4; exit }' "$1"
}
brightness() { # file x y
  pixel "$@" | awk '{ print $1 + $2 + $3 }'
}
ink() { # file left top width height: how many pixels differ from the area's top-left one
  awk -v l="$2" -v t="$3" -v r="$(($2 + $4))" -v b="$(($3 + $5))" '
    { split($1, p, ","); x = p[1] + 0; y = p[2] + 0 }
    x >= l && x < r && y >= t && y < b {
      c = $2 " " $3 " " $4
      if (x == l && y == t) first = c
      seen[NR] = c
    }
    END { n = 0; for (i in seen) if (seen[i] != first) n++; print n }' "$1"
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

# --- Choose the second block: the list has the focus; Home chooses the first, Down the next.
# Home twice: in Wine's list the first key with no entry chosen goes on from the entry that
# Open chose for a moment (the second), wherever the key says to go. ---
((${#background} > 0)) || fail "no background"
before_version=$(ink "$layout" 137 153 111 15)
xdotool key Home 2>/dev/null
sleep 0.3
xdotool key Home 2>/dev/null
sleep 0.3
xdotool key Down 2>/dev/null
chosen=$work/chosen.txt
shot "$chosen"
after_version=$(ink "$chosen" 137 153 111 15)
after_date=$(ink "$chosen" 257 153 111 15)
((before_version == 0)) || fail "the Version panel shows something before a block is chosen"
((after_version > 10 && after_date > 10)) || fail "the Version and Date panels stay empty after choosing a block"

# --- Save Block, its confirmation, then Exit. ---
xdotool mousemove --window "$form" $((16 + 56)) $((184 + 12)) click 1 2>/dev/null
confirmation=$(window_named Quarnet) || fail "no confirmation after Save Block"
xdotool key Return 2>/dev/null
window_gone "$confirmation" || fail "the confirmation stays"
xdotool mousemove --window "$form" $((136 + 60)) $((224 + 16)) click 1 2>/dev/null
for _ in $(seq 200); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wine_pid" 2>/dev/null && fail "the program runs on after Exit"
wait "$wine_pid"
status=$?
wine_pid=
((status == 0)) || fail "the program ended with status $status"

# The block goes to the working directory, which opening the image made the image's folder.
saved=$work/images/maincode.bin
[[ -f $saved ]] || fail "no maincode.bin written; the files are: $(cd "$work" && find . -type f | sort | tr "\n" " ")"
tail -c +1025 "$image" | head -c 2048 | cmp -s - "$saved" || fail "maincode.bin does not hold bytes 1024 to 3071 of the image"
echo "PASS"
