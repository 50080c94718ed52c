#!/usr/bin/env bash
# Writes an image for the scripts' checks to standard output: a chain of blocks from byte 0,
# one per argument NAME:SPAN (SPAN in bytes, at least 64), each with a 64-byte header: the
# big-endian length at 4 and span at 8, the name at 16, the date at 32 ("SMT ..." in the
# first block, so the image is recognised) and the version at 48. The last block spans up
# to where the walk ends (0x1F0000), though the file ends with its given span.
#   make-image.sh boot:256 maincode:512 rootfs:256 > firmware.bin
set -euo pipefail
be32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)); }
text16() { local text=${1:0:16}; printf '%s' "$text"; head -c $((16 - ${#text})) /dev/zero; }
pos=0
first=1
count=$#
for block in "$@"; do
  name=${block%:*}
  [ "${block##*:}" -ge 64 ] || { echo "make-image.sh: $block: a span is at least 64" >&2; exit 2; }
  span=${block##*:}
  step=$span
  count=$((count - 1))
  [ "$count" -eq 0 ] && step=$((0x1F0000 - pos))
  date="date $name"
  [ "$first" -eq 1 ] && date="SMT $name"
  first=0
  printf '\0\0\0\0'; printf "$(be32 "$step")$(be32 "$step")"; printf '\0\0\0\0'
  text16 "$name"; text16 "$date"; text16 "v $name"
  head -c $((span - 64)) /dev/zero
  pos=$((pos + span))
done
