#!/usr/bin/env bash
# quarnet-cli unpack, pack and replace on the 16-block image of payload kinds (kinds.bin,
# 16 blocks of 128 KiB) and on the densest image unpack takes (small.bin: adjacent 64-byte
# blocks up to the walk's bound, 31,744 of them, each its own file), against
# `cp IMAGE copy && sync` in the same run.
#   bench/edit_bench.sh [BUILD_DIR]    (default: build; needs hyperfine)
# The files go to a folder inside BUILD_DIR: syncing costs nothing on a tmpfs, so the
# measurement is refused there.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d "$build/edit-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
if [ "$(stat -f -c %T "$work")" = tmpfs ]; then
  echo "$work is on a tmpfs, where syncing costs nothing; use a build folder on a disk" >&2
  exit 1
fi
"$build/bin/write_bench_images" "$work"
cli="$build/bin/quarnet-cli"
head -c 100000 /dev/urandom > "$work/payload.bin"
: > "$work/empty.bin"
runs="${EDIT_BENCH_RUNS:-10}"
for image in kinds small; do
  parts="$work/$image-parts"
  [ "$image" = kinds ] && payload="$work/payload.bin" || payload="$work/empty.bin"
  "$cli" unpack "$work/$image.bin" -C "$parts" > /dev/null
  hyperfine --warmup 1 --min-runs "$runs" -N --output=null \
    --prepare "rm -rf $work/unpacked $work/copy" \
    "sh -c 'cp $work/$image.bin $work/copy && sync'" \
    "$cli unpack $work/$image.bin -C $work/unpacked" \
    "$cli pack $parts -o $work/packed.bin" \
    "$cli replace $work/$image.bin --number 2 $payload -o $work/replaced.bin"
done
