#!/usr/bin/env bash
# The Windows window (quarnet.exe) under Wine on a virtual X display: how long after the credit
# box is answered the block list holds every entry of an image named on the command line, for
# the all-0xFF worst case (2,031,575 entries) and for a 16-block image (the window's own start,
# the same for both). winui_probe's "filled N" asks the list for its count until it has N:
# the list answers only once the window has handled what came before, so the answer comes
# when Open is done. Each image RUNS times (default 3).
#   bench/winui_bench.sh [WINDOWS_BUILD_DIR]   (default build-windows/build; needs Xvfb, xdotool)
set -euo pipefail
build="$(realpath "${1:-build-windows/build}")"
exe="$build/bin/quarnet.exe"
probe="$build/bin/winui_probe.exe"
runs="${RUNS:-3}"
work="$(mktemp -d)"
export WINEPREFIX="$work/wine" WINEDEBUG=-all
display=
for number in $(seq 300 340); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=:$number; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
perl -e 'my $b = "\xFF" x 0x200000; substr($b, 8, 4) = pack("N", 0x1F0000 - 17); substr($b, 32, 3) = "SMT"; print $b' >"$work/worst.bin"
perl -e 'for my $i (1 .. 16) { print pack("N N N N a16 a16 a16", 0, 131072, 131072, 0, "b$i", $i == 1 ? "SMT b1" : "date b$i", "v b$i"), "\0" x (131072 - 64) }' >"$work/sixteen.bin"
wineboot -i >/dev/null 2>&1 || true
wineserver -p || true # the server stays up between runs, as on a desktop

fill() { # image entries: prints the milliseconds from answering the credit box to a full list
  (cd "$work" && exec wine "$exe" "$1") >/dev/null 2>&1 &
  local window=$! credit=
  for _ in $(seq 300); do
    credit=$(xdotool search --onlyvisible --name '^Quarnet$' 2>/dev/null | head -n 1) && [[ -n $credit ]] && break
    sleep 0.1
  done
  wine "$probe" filled "$2" >"$work/filled.txt" 2>/dev/null &
  local waiting=$!
  sleep 1
  xdotool mousemove --window "$credit" 20 5 2>/dev/null
  local started
  started=$(date +%s%3N)
  xdotool key Return
  wait "$waiting"
  echo $(($(tr -d '\r' <"$work/filled.txt") - started))
  kill "$window" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
}

for image in "sixteen.bin 16" "worst.bin 2031575"; do
  read -r name entries <<<"$image"
  times=()
  for _ in $(seq "$runs"); do times+=("$(fill "$name" "$entries")"); done
  echo "$name ($entries entries): ${times[*]} ms"
done
