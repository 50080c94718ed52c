#!/usr/bin/env bash
# quarnet-cli as a whole process against `cat IMAGE > /dev/null` on the benchmark images,
# then the commands that look inside the blocks.
#   bench/cli_bench.sh [BUILD_DIR]    (default: build; needs hyperfine: apt-get install hyperfine)
set -euo pipefail
build="${1:-build}"
images="$(mktemp -d)"
trap 'rm -rf "$images"' EXIT
"$build/bin/write_bench_images" "$images"
cli="$build/bin/quarnet-cli"
for image in sixteen densest worst; do
  hyperfine --warmup 20 --min-runs 100 -N \
    "cat $images/$image.bin" \
    "$cli info $images/$image.bin" \
    "$cli info --json $images/$image.bin" \
    --output=null
done
# The worst case: extract and diff must finish in seconds or refuse at once.
out="$images/out"
mkdir -p "$out"
hyperfine --warmup 1 --min-runs 5 -N --output=null \
  "$cli extract $images/worst.bin --all -C $out" \
  "sh -c '$cli extract $images/worst.bin --all --numbered -C $out || true'" \
  "$cli diff $images/densest.bin $images/densest.bin" \
  "sh -c '$cli diff $images/worst.bin $images/worst.bin || true'"
# What the blocks hold: info --content on the realistic 16-block image and the hostile ones,
# the map, and diff (which now hashes each payload in the same read as its extract).
hyperfine --warmup 3 --min-runs 20 -N --output=null \
  "$cli info $images/kinds.bin" \
  "$cli info --content $images/kinds.bin" \
  "$cli info --content --json $images/kinds.bin" \
  "$cli map $images/kinds.bin -o $images/kinds.png" \
  "$cli map $images/kinds.bin -o $images/kinds.svg" \
  "$cli diff $images/kinds.bin $images/sixteen.bin"
hyperfine --warmup 1 --min-runs 5 -N --output=null \
  "$cli info --content $images/densest.bin" \
  "$cli info --content $images/worst.bin" \
  "$cli map $images/worst.bin -o $images/worst.png"
# Payloads by their formats: info --content and extract --payload --unpack on the 16-block
# image, the densest, the worst case, 248 bzip2 bombs (each decoded until the bound stops
# it) and one 2 MiB block of xz streams that unpack to 14 GiB (stopped by --max-bytes,
# default 1 GiB, and by a small one).
hyperfine --warmup 1 --min-runs 5 -N --output=null \
  "$cli info --content $images/sixteen.bin" \
  "$cli info --content $images/bombs.bin" \
  "$cli info --content $images/xzbomb.bin" \
  "$cli extract $images/sixteen.bin --all --payload --unpack -C $out" \
  "$cli extract $images/kinds.bin --all --payload --unpack -C $out" \
  "$cli extract $images/densest.bin --all --payload --unpack -C $out" \
  "$cli extract $images/worst.bin --all --payload --unpack -C $out" \
  "sh -c '$cli extract $images/bombs.bin --all --payload --unpack --max-files 300 -C $out || true'" \
  "sh -c '$cli extract $images/xzbomb.bin block0 --payload --unpack -C $out || true'" \
  "sh -c '$cli extract $images/xzbomb.bin block0 --payload --unpack --max-bytes 10M -C $out || true'" \
  "$cli extract $images/xzbomb.bin block0 --payload --trim -C $out"
# Bounds: libmagic on 70 KiB of whitespace in ~800 distinct payloads, and the map of a file
# made 20 GiB by a hole (huge.bin: the 16-block image, then nothing on disk).
hyperfine --warmup 1 --min-runs 3 -N --output=null \
  "$cli info --content $images/whitespace.bin" \
  "$cli map $images/whitespace.bin -o $images/whitespace.png" \
  "$cli map $images/huge.bin -o $images/huge.png"
# Many images in one call: info --jsonl over 1,000 copies of the 16-block image of kinds,
# against cat of the same files and against one info process per image.
batch="$images/batch"
mkdir -p "$batch"
for i in $(seq -w 1 1000); do cp "$images/kinds.bin" "$batch/$i.bin"; done
hyperfine --warmup 1 --min-runs 5 -N --output=null \
  "sh -c 'cat $batch/*.bin'" \
  "sh -c '$cli info --jsonl $batch/*.bin'" \
  "sh -c '$cli info --content --jsonl $batch/*.bin'" \
  "sh -c 'for f in $batch/*.bin; do $cli info --json \$f; done'"
