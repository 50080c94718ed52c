# What the window tests under Wine share, sourced by each: the skip when a tool is missing, a
# work folder and a virtual X display of their own, taken down at exit, and the lookups of
# windows and pixels. Under Xvfb no window manager runs: windows have no frame, the newest
# one has the keyboard, and an X window is the Windows window's inside.
#
#   wine_windows_need TOOL...              exits 77 (skipped) when one is missing
#   wine_windows_start PREFIX PICTURE FIRST LAST
#                                          $work, the display (the first free number from
#                                          FIRST to LAST) and the exit trap; fail saves the
#                                          screen as PICTURE in $QUARNET_PICTURE_DIR
#   window_named NAME, window_gone ID, shot FILE (of the window $form), ink FILE L T W H

wine_windows_need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

wine_windows_start() {
  wine_windows_prefix=$1
  wine_windows_picture=$2
  work=$(mktemp -d)
  xvfb_pid=
  wine_pid=
  trap wine_windows_finish EXIT
  local number
  display=
  for number in $(seq "$3" "$4"); do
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
}

wine_windows_finish() {
  [[ -n $wine_pid ]] && kill "$wine_pid" 2>/dev/null
  WINEPREFIX=$wine_windows_prefix wineserver -k 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  [[ -n ${DISPLAY:-} ]] && import -window root "$work/failed.png" 2>/dev/null &&
    cp "$work/failed.png" "${QUARNET_PICTURE_DIR:-.}/$wine_windows_picture" 2>/dev/null
  exit 1
}

# The application's window (which carries the title "Quarnet" for the task-bar button) has no
# size and lies outside the screen; once the form has been shown or minimised, Wine maps it as
# an X window of 1 x 1 there. It is never the window looked for: boxes are larger.
window_named() { # exact name; prints the window's id once it is shown, within 60 s
  local candidate
  for _ in $(seq 600); do
    for candidate in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null)"
      if ((${WIDTH:-0} > 1 && ${HEIGHT:-0} > 1)); then
        echo "$candidate"
        return 0
      fi
    done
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

# Pixels of the window $form's inside, read from a screenshot once the window has settled
# (${shot_settle:-0.5} s); sets left, top, width and height.
key() { # keys, each given time to take effect
  local k
  for k in "$@"; do
    xdotool key "$k" 2>/dev/null
    sleep 0.3
  done
}
typed() { # text typed quickly, after a pause that ends any earlier prefix
  sleep 0.7
  xdotool type --delay 60 "$1" 2>/dev/null
  sleep 0.4
}
shot() { # file; one text line per pixel: "x,y r g b"
  sleep "${shot_settle:-0.5}"
  eval "$(xdotool getwindowgeometry --shell "$form")"
  left=$X top=$Y width=$WIDTH height=$HEIGHT
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { print $1 "," $2, $4 + 0, $5 + 0, $6 + 0 }' >"$1"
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
