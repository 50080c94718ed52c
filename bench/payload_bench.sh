#!/usr/bin/env bash
# verify (with its payload checks) and replace --recompress on the 16-block image of payload
# kinds (kinds.bin: three gzip payloads), on an image whose main code is a 1.2 MiB LZMA
# stream (xz --format=lzma of 6.1 MB of program code from /usr/lib), and on the densest
# and worst-case images.
#   bench/payload_bench.sh [BUILD_DIR]    (default: build; needs hyperfine and xz)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/write_bench_images" "$work"
cli="$build/bin/quarnet-cli"
# The main code: program code from the system's libraries, packed as a device's LZMA main
# code is, into block 2 of a chain that reaches the bound (boot 64 KiB, maincode, rest).
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name 'lib*.so*' -type f -size +200k | sort | head -60 |
  xargs cat 2>/dev/null | head -c 6100000 > "$work/maincode.elf" || true
xz --format=lzma -6 -c "$work/maincode.elf" > "$work/maincode.lzma"
python3 - "$work/maincode.lzma" "$work/lzma.bin" <<'PY'
import struct, sys
payload = open(sys.argv[1], 'rb').read()
image = bytearray(b'\xff' * 0x1F0000)
def block(pos, span, name, date):
    image[pos:pos + 64] = bytes(64)
    image[pos + 4:pos + 12] = struct.pack('>II', span, span)
    image[pos + 16:pos + 16 + len(name)] = name
    image[pos + 32:pos + 32 + len(date)] = date
main = (64 + len(payload) + 0xFFFF) // 0x10000 * 0x10000
block(0, 0x10000, b'boot', b'SMT 2026')
block(0x10000, main, b'maincode', b'2026-12-19')
image[0x10040:0x10040 + len(payload)] = payload
block(0x10000 + main, 0x1F0000 - 0x10000 - main, b'rest', b'2026-12-19')
open(sys.argv[2], 'wb').write(image)
PY
ls -l "$work/maincode.lzma"
"$cli" extract "$work/kinds.bin" defaultdb --payload --unpack -C "$work" > /dev/null
printf 'x' | dd of="$work/defaultdb.bin" bs=1 seek=100 conv=notrunc status=none
printf 'x' | dd of="$work/maincode.elf" bs=1 seek=100000 conv=notrunc status=none
head -c 1000 /dev/urandom > "$work/small.bin"
hyperfine --warmup 1 --min-runs 5 -N --output=null \
  "sh -c '$cli verify $work/kinds.bin || true'" \
  "sh -c '$cli verify $work/lzma.bin || true'" \
  "sh -c '$cli verify $work/densest.bin || true'" \
  "sh -c '$cli verify $work/worst.bin || true'" \
  "$cli replace $work/kinds.bin defaultdb $work/defaultdb.bin -o $work/out1.bin --recompress" \
  "$cli replace $work/lzma.bin maincode $work/maincode.elf -o $work/out2.bin --recompress" \
  "sh -c '$cli replace $work/densest.bin --number 2 $work/small.bin -o $work/out3.bin --recompress || true'" \
  "sh -c '$cli replace $work/worst.bin --number 2 $work/small.bin -o $work/out4.bin --recompress || true'"
"$cli" replace "$work/densest.bin" --number 2 "$work/small.bin" -o "$work/out3.bin" --recompress || true
"$cli" replace "$work/worst.bin" --number 2 "$work/small.bin" -o "$work/out4.bin" --recompress || true
"$cli" replace "$work/lzma.bin" maincode "$work/maincode.elf" -o "$work/out2.bin" --recompress
