#!/usr/bin/env bash
# quarnet-cli.exe under Wine beside the Linux quarnet-cli, whole processes timed with
# hyperfine (apt-get install hyperfine): start-up alone (--version), info and extract --all
# on a 16-block image (16 blocks of 128 KiB) and on a dense one (31,744 blocks of 64 bytes;
# extract takes its last block there), and unpack of 2,000 blocks and of the dense image.
# The Wine server is kept running between runs (wineserver -p), as it is on a desktop.
#   bench/windows_bench.sh [BUILD_DIR] [WINDOWS_BUILD_DIR]
#   (defaults: build and build-windows/build, as ./test.sh and scripts/build-windows make them)
set -euo pipefail
linux="$(realpath "${1:-build}")/bin/quarnet-cli"
windows="$(realpath "${2:-build-windows/build}")/bin/quarnet-cli.exe"
export WINEPREFIX="$(realpath "${2:-build-windows/build}")/wine" WINEDEBUG=-all
work="$(mktemp -d)"
trap 'wineserver -k || true; rm -rf "$work"' EXIT
# The images come from the tests' chain builder (tests/support/MakeTestImage.cpp).
make_image="$(realpath "${1:-build}")/bin/make_test_image"
blocks=(); for i in $(seq 1 16); do blocks+=("b$i:131072"); done
"$make_image" "${blocks[@]}" > "$work/sixteen.bin"
blocks=(); for i in $(seq 1 31744); do blocks+=("b$i:64"); done
"$make_image" "${blocks[@]}" > "$work/dense.bin"
mkdir -p "$work/linux" "$work/windows"
wineserver -p
wine "$windows" --version >/dev/null # the prefix made and the server up before timing
cd "$work"
hyperfine --warmup 3 --min-runs 20 -N --output=null \
  "$linux --version" "wine $windows --version" \
  "$linux info sixteen.bin" "wine $windows info sixteen.bin" \
  "$linux info dense.bin" "wine $windows info dense.bin" \
  "$linux extract sixteen.bin --all -C linux" "wine $windows extract sixteen.bin --all -C windows"
# One block of the dense image: the extraction walk reads the file again at all its 31,744 steps.
hyperfine --warmup 0 --min-runs 3 -N --output=null \
  "$linux extract dense.bin b31744 -C linux" "wine $windows extract dense.bin b31744 -C windows"
# unpack of 2,000 blocks of 64 bytes, the last running to the bound: 2,002 new files in a
# folder of their own each run (the folder made anew before each).
blocks=(); for i in $(seq 1 2000); do blocks+=("b$i:64"); done
"$make_image" "${blocks[@]}" > "$work/unpack.bin"
truncate -s $((0x1F0000)) "$work/unpack.bin"
hyperfine --warmup 1 --min-runs 5 -N --output=null --prepare "rm -rf $work/unpacked" \
  "$linux unpack unpack.bin -C unpacked" "wine $windows unpack unpack.bin -C unpacked"
# unpack of the densest image it accepts, dense.bin: 31,746 new files in one folder.
hyperfine --warmup 0 --runs 3 -N --output=null --prepare "rm -rf $work/unpacked" \
  "$linux unpack dense.bin -C unpacked" "wine $windows unpack dense.bin -C unpacked"
