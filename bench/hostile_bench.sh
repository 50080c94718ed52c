#!/usr/bin/env bash
# quarnet-cli on the hostile images whose costs have bounds of their own, with hyperfine:
# verify, unpack, replace and pack on the two check value worst cases (checkadjacent.bin:
# 31,744 adjacent 64-byte blocks, each BlockLength reaching the end of the file;
# checkdense.bin: headers 16 bytes apart, 126,975 of them), map and info --content on the
# whitespace image made sparse to 20 GiB (whitespacehuge.bin), and info --content on the
# all-0xFF worst case (worst.bin).
#   bench/hostile_bench.sh [BUILD_DIR]    (default: build; needs hyperfine)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d "$build/hostile-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/bin/write_bench_images" "$work"
cli="$build/bin/quarnet-cli"
runs="${HOSTILE_BENCH_RUNS:-5}"
: > "$work/empty.bin"
"$cli" unpack "$work/checkadjacent.bin" -C "$work/adjacent-parts" > /dev/null
# Each command's own status is no concern here (verify fails these images, unpack refuses
# the dense one): -i.
hyperfine -i --warmup 1 --min-runs "$runs" -N --output=null \
  --prepare "rm -rf $work/unpacked" \
  "$cli verify $work/checkadjacent.bin" \
  "$cli verify $work/checkdense.bin" \
  "$cli unpack $work/checkadjacent.bin -C $work/unpacked" \
  "$cli unpack $work/checkdense.bin -C $work/unpacked" \
  "$cli replace $work/checkadjacent.bin --number 2 $work/empty.bin -o $work/replaced.bin" \
  "$cli replace $work/checkdense.bin --number 2 $work/empty.bin -o $work/replaced.bin" \
  "$cli pack $work/adjacent-parts -o $work/packed.bin" \
  "$cli map $work/whitespacehuge.bin -o $work/map.png" \
  "$cli info --content $work/whitespacehuge.bin" \
  "$cli info --content $work/worst.bin"
