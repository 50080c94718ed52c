#!/usr/bin/env bash
# quarnet-cli as a whole process against `cat IMAGE > /dev/null` on the benchmark images.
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
