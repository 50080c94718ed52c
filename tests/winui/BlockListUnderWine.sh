#!/usr/bin/env bash
# The Windows window's block list under Wine on a virtual X display (Xvfb), driven as a user
# would: dropped down and closed by F4, Alt+Down, Enter, Esc and the mouse; entries chosen
# with the keys while it is down (arrows, Page Down, End, Home, typed text), by a click on an
# entry, by dragging from the box onto one, by the wheel; the list scrolled by the wheel and
# its scroll bar, and a click elsewhere closing it. The list's state is read from the list
# itself as other programs read it (WINDOW_PROBE list: count, chosen entry, dropped, first
# entry in view); what it draws is read from screenshots: the list below the box, 8 rows of
# entries with the chosen one highlighted, the scroll bar, and the Version panel that the
# change event fills. Then the worst case: the 2,031,575 entries of the all-0xFF image fill
# the list (the time it took is printed, not judged: bench/winui_bench.sh measures it), the
# list drops down at its first entries and its scroll bar takes it to its last ones.
#
#   BlockListUnderWine.sh QUARNET_EXE WINE_PREFIX WINDOW_PROBE
#
# Exits 77 (skipped) where wine, Xvfb, xdotool, ImageMagick or perl are missing.
set -uo pipefail

exe=$1
prefix=$2
probe=$3

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=WineWindows.sh
. "$here/WineWindows.sh"
wine_windows_need wine wineserver Xvfb xdotool import convert perl
wine_windows_start "$prefix" block-list-under-wine-failed.png 241 290
export WINEPREFIX=$prefix WINEDEBUG=-all

# --- The image: 30 blocks of 256 bytes, each with a version of its own; the last one's span
# reaches the end of the walk. ---
names=(alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november
  oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu one two three four)
image=$work/words.bin
perl -e 'my @names = @ARGV; for my $i (0 .. $#names) {
  my $span = $i == $#names ? 0x1F0000 - 256 * $i : 256;
  print pack("N N N N a16 a16 a16", 0, $span, $span, 0, $names[$i], $i == 0 ? "SMT 2007-06-01" : "2007-06-$i", "v$i.$i"), "\x55" x 192;
}' "${names[@]}" >"$image"

probe() {
  wine "$probe" "$@" 2>/dev/null | tr -d '\r'
}
state() { # "count chosen dropped top", as the list answers
  probe list | cut -f1-4 | tr '\t' ' '
}
expect_state() { # "count chosen dropped top" what
  local now
  now=$(state)
  [[ $now == "$1" ]] || fail "$2: the list is \"$now\" (count chosen dropped top), not \"$1\""
}
# The list's place on the screen: below the box at 16,150 of the window's inside (113 x 21),
# 113 wide, 8 rows of 13 pixels and a border of 1.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$form")"
  left=$X top=$Y
}
at_window() { # x y within the window's inside: moves the mouse there
  geometry
  xdotool mousemove $((left + $1)) $((top + $2)) 2>/dev/null
  sleep 0.2
}
click_window() { # x y
  at_window "$1" "$2"
  xdotool click 1 2>/dev/null
  sleep 0.4
}
row_y() { # row: its middle, within the window's inside
  echo $((171 + 1 + $1 * 13 + 6))
}
list_shot() { # file: the dropped list's pixels, "x,y r g b" from its top-left corner
  sleep 0.4
  geometry
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "113x106+$((left + 16))+$((top + 171))" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { print $1 "," $2, $4 + 0, $5 + 0, $6 + 0 }' >"$1"
}
pixel() { # file x y
  awk -v key="$2,$3" '$1 == key { print $2, $3, $4; exit }' "$1"
}
row_picture() { # file row: the row's text part, as one word
  awk -v t=$((1 + $2 * 13)) '{ split($1, p, ","); x = p[1] + 0; y = p[2] + 0 }
    x >= 1 && x < 90 && y >= t && y < t + 13 { print }' "$1" | sed 's/^[0-9]*,[0-9]* //' | md5sum | cut -d' ' -f1
}
highlighted_rows() { # file: the rows whose background (at x 80) is not the list's white
  local row
  for row in 0 1 2 3 4 5 6 7; do
    [[ $(pixel "$1" 80 $((1 + row * 13 + 1))) != "$white" ]] && printf '%s ' "$row"
  done
}
version_panel() { # the Version panel's picture now, as one word
  shot "$work/form.txt"
  awk '{ split($1, p, ","); x = p[1] + 0; y = p[2] + 0 }
    x >= 137 && x < 248 && y >= 153 && y < 168 { print }' "$work/form.txt" | md5sum | cut -d' ' -f1
}

# --- Start: the credit box, then the window with the image named on its command line. ---
(cd "$work" && exec wine "$exe" words.bin) >"$work/wine.log" 2>&1 &
wine_pid=$!
credit=$(window_named Quarnet) || fail "no credit box (Wine's log: $(tail -n 5 "$work/wine.log"))"
xdotool mousemove --window "$credit" 20 5 2>/dev/null
xdotool key Return 2>/dev/null
window_gone "$credit" || fail "the credit box stays"
form=$(window_named "3Quarnet V1 by the Quarnet developers") || fail "no window"
probe filled 30 >/dev/null || fail "the list never held the 30 entries"
# Keys go to the window under the mouse (no window manager gives the keyboard to one), and the
# entry under the mouse is highlighted in the dropped list: the mouse waits beside the list.
park() {
  at_window 300 200
}
park
expect_state "30 -1 0 0" "after Open"
empty_version=$(version_panel)

# --- Dropped down by F4 with no entry chosen: the first entries, none highlighted. ---
key F4
expect_state "30 -1 1 0" "F4 after Open"
list_shot "$work/list.txt"
white=$(pixel "$work/list.txt" 80 7)
border=$(pixel "$work/list.txt" 50 0)
[[ $border != "$white" && $(pixel "$work/list.txt" 0 50) == "$border" && $(pixel "$work/list.txt" 50 105) == "$border" ]] ||
  fail "the list has no border of one colour around it (top $border, white $white)"
[[ -z $(highlighted_rows "$work/list.txt") ]] || fail "rows $(highlighted_rows "$work/list.txt")are highlighted with no entry chosen"
declare -A row_seen
for row in 0 1 2 3 4 5 6 7; do
  (($(ink "$work/list.txt" 2 $((1 + row * 13)) 60 13) > 10)) || fail "row $row of the list shows no text"
  picture=$(row_picture "$work/list.txt" "$row")
  [[ -z ${row_seen[$picture]:-} ]] || fail "rows ${row_seen[$picture]} and $row look alike"
  row_seen[$picture]=$row
done
# The scroll bar, 30 entries for 8 rows: its arrows drawn at the right, not the list's white.
(($(ink "$work/list.txt" 96 1 16 104) > 50)) || fail "no scroll bar at the right of the list"
[[ $(version_panel) == "$empty_version" ]] || fail "dropping the list down ran the change event"

# --- Keys while it is down choose, and the change event runs; the list follows. ---
key Down
expect_state "30 0 1 0" "Down in the dropped list"
list_shot "$work/list.txt"
[[ $(highlighted_rows "$work/list.txt") == "0 " ]] || fail "Down: rows $(highlighted_rows "$work/list.txt")highlighted, not row 0"
version_alpha=$(version_panel)
[[ $version_alpha != "$empty_version" ]] || fail "Down in the dropped list did not run the change event"
key Next
expect_state "30 7 1 0" "Page Down"
key Next
expect_state "30 14 1 7" "Page Down again"
list_shot "$work/list.txt"
[[ $(highlighted_rows "$work/list.txt") == "7 " ]] || fail "Page Down: rows $(highlighted_rows "$work/list.txt")highlighted, not row 7"
key End
expect_state "30 29 1 22" "End"
key Home
expect_state "30 0 1 0" "Home"
typed x
expect_state "30 23 1 16" "typing x (xray)"
typed on
expect_state "30 26 1 19" "typing on (one)"
key Return
expect_state "30 26 0 19" "Enter"
[[ $(version_panel) != "$version_alpha" ]] || fail "the Version panel did not change with the choice"

# --- Alt+Down drops it down at the chosen entry; Esc closes it keeping the choice, even with
# another entry under the mouse. ---
key Home
version_alpha_again=$(version_panel)
[[ $version_alpha_again == "$version_alpha" ]] || fail "Home did not show alpha's version again"
key alt+Down
expect_state "30 0 1 0" "Alt+Down"
at_window 40 "$(row_y 4)"
list_shot "$work/list.txt"
[[ $(highlighted_rows "$work/list.txt") == "4 " ]] || fail "the entry under the mouse is not highlighted (rows $(highlighted_rows "$work/list.txt"))"
key Escape
expect_state "30 0 0 0" "Esc with the mouse on row 4"
[[ $(version_panel) == "$version_alpha" ]] || fail "Esc ran the change event"
# Enter takes the entry under the mouse.
key F4
at_window 40 "$(row_y 2)"
key Return
expect_state "30 2 0 0" "Enter with the mouse on row 2"

# --- The mouse: a click on the box drops the list down, a click on an entry chooses it. ---
click_window 60 160
expect_state "30 2 1 2" "a click on the box"
click_window 40 "$(row_y 5)"
expect_state "30 7 0 2" "a click on row 5"
version_hotel=$(version_panel)
[[ $version_hotel != "$version_alpha" ]] || fail "a click on an entry did not run the change event"
# A click on the box closes it again; a click elsewhere in the window closes it too, and
# presses nothing there.
click_window 60 160
click_window 60 160
expect_state "30 7 0 7" "two clicks on the box"
click_window 60 160
click_window 300 248
expect_state "30 7 0 7" "a click beside the list"
# A press on the box dragged onto an entry chooses it when let go.
at_window 60 160
xdotool mousedown 1 2>/dev/null
sleep 0.3
at_window 40 "$(row_y 1)"
at_window 41 "$(row_y 1)"
xdotool mouseup 1 2>/dev/null
sleep 0.4
expect_state "30 8 0 7" "a drag from the box onto row 1"

# --- The wheel: on the closed box it chooses the entry after or before; on the dropped list
# it scrolls it, 3 entries a notch, choosing nothing. ---
at_window 60 160
xdotool click 5 2>/dev/null
sleep 0.4
expect_state "30 9 0 7" "the wheel down on the box"
xdotool click 4 2>/dev/null
sleep 0.4
expect_state "30 8 0 7" "the wheel up on the box"
key F4
expect_state "30 8 1 8" "F4"
at_window 40 "$(row_y 3)"
xdotool click 5 2>/dev/null
sleep 0.4
expect_state "30 8 1 11" "the wheel down on the list"
# The scroll bar's lower arrow scrolls by one; the list stays down, and still takes the mouse.
click_window $((16 + 112 - 8)) $((171 + 104 - 6))
expect_state "30 8 1 12" "a click on the scroll bar's lower arrow"
click_window 40 "$(row_y 0)"
expect_state "30 12 0 12" "a click on row 0 after scrolling"

# --- Exit. ---
click_window $((136 + 60)) $((224 + 16))
for _ in $(seq 100); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wine_pid" 2>/dev/null && fail "the program runs on after Exit"
wine_pid=

# --- The worst case: 2,031,575 headers, every entry but the last 15 named by sixteen 0xFF
# bytes. The list fills, drops down at its first entries, and its scroll bar's thumb dragged
# to the end shows the last ones, drawn only then. ---
worst=$work/worst.bin
perl -e 'my $b = "\xFF" x 0x200000; substr($b, 8, 4) = pack("N", 0x1F0000 - 17); substr($b, 32, 3) = "SMT"; print $b' >"$worst"
(cd "$work" && exec wine "$exe" worst.bin) >"$work/wine.log" 2>&1 &
wine_pid=$!
credit=$(window_named Quarnet) || fail "no credit box for the worst case"
probe filled 2031575 >"$work/filled.txt" &
filled_pid=$!
xdotool mousemove --window "$credit" 20 5 2>/dev/null
sleep 1
started=$(date +%s%3N)
xdotool key Return 2>/dev/null
wait "$filled_pid" || fail "the list never held the worst case's 2,031,575 entries"
echo "the list held 2,031,575 entries $(($(tr -d '\r' <"$work/filled.txt") - started)) ms after the credit box was answered"
form=$(window_named "3Quarnet V1 by the Quarnet developers") || fail "no window for the worst case"
park
key F4
expect_state "2031575 -1 1 0" "F4 on the worst case"
# The walk goes from the first header to the top of the image and down from there, one byte a
# step: entry 0 is sixteen 0xFF bytes, entries 1 to 15 run into the zeros past the loaded
# bytes (1 to 15 0xFF bytes), and from there every name is sixteen 0xFF bytes again.
list_shot "$work/first.txt"
for row in 0 1 2 3 4 5 6; do
  [[ $(row_picture "$work/first.txt" "$row") != "$(row_picture "$work/first.txt" $((row + 1)))" ]] ||
    fail "the worst case's first rows $row and $((row + 1)) look alike"
done
(($(ink "$work/first.txt" 2 1 60 13) > 10)) || fail "the worst case's first row shows no text"
# The thumb sits just below the upper arrow; dragged to just below the list (not so far that
# the scroll bar lets it go back), the list ends.
at_window $((16 + 112 - 8)) $((171 + 1 + 16 + 3))
xdotool mousedown 1 2>/dev/null
sleep 0.3
at_window $((16 + 112 - 8)) $((171 + 110))
at_window $((16 + 112 - 8)) $((171 + 112))
xdotool mouseup 1 2>/dev/null
sleep 0.4
expect_state "2031575 -1 1 2031567" "the scroll bar's thumb dragged to the end"
list_shot "$work/last.txt"
for row in 0 1 2 3 4 5 6 7; do
  [[ $(row_picture "$work/last.txt" "$row") == "$(row_picture "$work/first.txt" 0)" ]] || fail "the worst case's row $row at the end is not sixteen 0xFF bytes"
done
park
key Escape
expect_state "2031575 -1 0 2031567" "Esc on the worst case"
echo "PASS"
