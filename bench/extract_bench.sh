#!/usr/bin/env bash
# quarnet-cli extract --all, which syncs every block file and its folder, against
# `cp IMAGE copy && sync`, on the 16-block and the 64-block image, and the extraction walk
# over the densest recognised image (one block asked for, 507,885 headers walked) and the
# worst case, all 0xFF (a name no block has, 2,031,575 headers walked, nothing written).
#   bench/extract_bench.sh [BUILD_DIR]    (default: build; needs hyperfine)
# The files go to a folder inside BUILD_DIR: syncing costs nothing on a tmpfs, so the
# measurement is refused there.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d "$build/extract-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
if [ "$(stat -f -c %T "$work")" = tmpfs ]; then
  echo "$work is on a tmpfs, where syncing costs nothing; use a build folder on a disk" >&2
  exit 1
fi
"$build/bin/write_bench_images" "$work"
cli="$build/bin/quarnet-cli"
out="$work/out"
for image in sixteen sixtyfour; do
  # Into an empty folder, then over the files of the run before (every block replaces one).
  hyperfine --warmup 3 --min-runs 30 -N --output=null --prepare "sh -c 'rm -rf $out && mkdir $out'" \
    "sh -c 'cp $work/$image.bin $out/copy && sync'" \
    "$cli extract $work/$image.bin --all -C $out"
  hyperfine --warmup 3 --min-runs 30 -N --output=null "$cli extract $work/$image.bin --all -C $out"
done
mkdir -p "$out"
hyperfine --warmup 1 --min-runs 5 -N --output=null \
  "$cli extract $work/densest.bin boot -C $out" \
  "sh -c '$cli extract $work/worst.bin nothere -C $out 2> /dev/null || true'" \
  "$cli extract $work/worst.bin --all -C $out"
