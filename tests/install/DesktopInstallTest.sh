#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop makes of it: the
# file type of images (by their content, whatever their name), the desktop entry that opens
# them, the metainfo, the icons and the manual pages; and that quarnet-cli finds its modules.
#   DesktopInstallTest.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # expect WHAT ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', expected '$3'"; fi
}

cmake --install "$build" --prefix "$prefix" > /dev/null
update-mime-database "$prefix/share/mime" 2> /dev/null
update-desktop-database "$prefix/share/applications"

# Only this prefix and the system's own types; GLib's lookup, as in GNOME's file manager
# (without a desktop named, xdg-mime asks file(1), which knows nothing of this database).
export XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
export XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$work/files" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

# An image: 32 bytes, "SMT" at 32, the rest of a 64-byte header and a block.
image_bytes() { head -c 32 /dev/zero; printf 'SMT 2007-05-21\0\0'; head -c 448 /dev/zero; }
image_bytes > "$work/files/firmware.bin"
image_bytes > "$work/files/FIRMWARE.DAT"
image_bytes > "$work/files/firmware"
head -c 512 /dev/zero | tr '\0' '\252' > "$work/files/other.bin"
printf 'just text in a .bin file\n' > "$work/files/notes.bin"
{ head -c 32 /dev/zero; printf 'SMU'; head -c 200 /dev/zero; } > "$work/files/almost.bin"

ours=application/x-ali3329-firmware
while read -r name want; do
  got=$(xdg-mime query filetype "$work/files/$name")
  if [ "$want" = ours ]; then
    expect "file type of $name" "$got" "$ours"
  elif [ "$got" = "$ours" ]; then
    fail "file type of $name: $got, though it is no image"
  else
    echo "ok: file type of $name ($got)"
  fi
done <<'CASES'
firmware.bin ours
FIRMWARE.DAT ours
firmware ours
other.bin other
notes.bin other
almost.bin other
CASES

expect "application for $ours" "$(xdg-mime query default "$ours")" org.example.quarnet.desktop
desktop=$prefix/share/applications/org.example.quarnet.desktop
desktop-file-validate "$desktop" && echo "ok: desktop entry validates" || fail "desktop entry"
expect "desktop entry's command" "$(sed -n 's/^Exec=//p' "$desktop")" "quarnet %f"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.quarnet.metainfo.xml" > "$work/as.log" 2>&1 \
  && echo "ok: metainfo validates" || { cat "$work/as.log"; fail "metainfo"; }

# Every icon is as large as its folder says.
for png in "$prefix"/share/icons/hicolor/*/apps/quarnet.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  expect "icon $size" "$(file -b "$png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')" "$size"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/quarnet.svg" ] && echo "ok: scalable icon" || fail "scalable icon"

for page in quarnet quarnet-cli; do
  found=$(MANPATH="$prefix/share/man" man -w "$page" 2> /dev/null || true)
  expect "manual page $page" "$found" "$prefix/share/man/man1/$page.1.gz"
  MANPATH="$prefix/share/man" MANWIDTH=80 man "$page" 2> /dev/null | grep -q "^NAME" \
    && echo "ok: $page's page reads" || fail "$page's page reads"
done

# quarnet-cli draws with the map module installed beside it, wherever the prefix is.
"$prefix/bin/quarnet-cli" map "$work/files/firmware.bin" -o "$work/map.svg" > /dev/null \
  && grep -q "<svg" "$work/map.svg" && echo "ok: installed quarnet-cli draws a map" || fail "installed quarnet-cli draws a map"
# and digests (Nettle, linked in).
"$prefix/bin/quarnet-cli" diff "$work/files/firmware.bin" "$work/files/firmware.bin" | grep -q "sha256 [0-9a-f]\{64\}" \
  && echo "ok: installed quarnet-cli hashes" || fail "installed quarnet-cli hashes"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
