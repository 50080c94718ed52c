#!/usr/bin/env bash
# Plants libraries in the working directory under the names our programs load, then starts
# the programs there as a user inside an unpacked archive would: none may load them.
#   PlantedLibraryTest.sh PLANTED_LIBRARY MAKE_IMAGE QUARNET_CLI [QUARNET]
set -euo pipefail
planted=$1 make_image=$2 cli=$3 window=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for name in libfmt.so.9 libmagic.so.1 libcrypto.so.3 libnettle.so.8 libz.so.1 libcairo.so.2 \
            libstdc++.so.6 libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6; do
  cp "$planted" "$name"
done
"$make_image" boot:256 maincode:512 > firmware.bin
failures=0
# A planted library is caught three ways: its constructor leaves a mark; the program fails
# on a symbol the stub lacks (the loader binds before constructors run); or the loader's
# trace shows it tried a file name that is not absolute, which it takes from the working
# directory.
try() { # try WHAT COMMAND...
  rm -f planted-library-ran "$work"/ld.*
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" "${@:2}" > out.txt 2> err.txt || true
  if [ -e planted-library-ran ] || grep -q 'symbol lookup error' err.txt \
     || cat "$work"/ld.* 2> /dev/null | grep -q 'trying file=[^/]'; then
    echo "FAIL: $1 loaded a library from the working directory"; cat err.txt; failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}
try "quarnet-cli --version" "$cli" --version
try "quarnet-cli info --content" "$cli" info --content firmware.bin
try "quarnet-cli map" "$cli" map firmware.bin -o map.png
if [ -n "$window" ]; then
  # Without a display the window ends at once, after the loader has done its work.
  try "quarnet" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$window" firmware.bin
fi
exit "$failures"
