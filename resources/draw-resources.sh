#!/usr/bin/env bash
# Draws Quarnet's logo and icons with ImageMagick. The generated files are committed;
# run this again only to change the pictures.
#   logo.jpg              133 x 63 logo shown at the window's top right
#   quarnet-window.png    32 x 25 window icon, 256 colours
#   quarnet.png           32 x 32 application icon, 256 colours
#   quarnet-window.ico, quarnet.ico   the two icons as the Windows program's resources take them
set -euo pipefail
cd "$(dirname "$0")"

# A chip with four pins on each side and a "Q" on it, placed in a box of the given size.
draw_chip() {
  local width=$1 height=$2 left=$3 top=$4 right=$5 bottom=$6 pointsize=$7
  local pins=() span step i x y
  span=$((right - left)); step=$((span / 5))
  for i in 1 2 3 4; do
    x=$((left + i * step))
    pins+=(-draw "line $x,$((top - 3)) $x,$top" -draw "line $x,$bottom $x,$((bottom + 3))")
  done
  span=$((bottom - top)); step=$((span / 5))
  for i in 1 2 3 4; do
    y=$((top + i * step))
    pins+=(-draw "line $((left - 3)),$y $left,$y" -draw "line $right,$y $((right + 3)),$y")
  done
  convert -size "${width}x${height}" xc:none \
    -stroke '#b8c2cc' -strokewidth 1 "${pins[@]}" \
    -stroke '#0e1a26' -fill '#21415f' -draw "roundrectangle $left,$top $right,$bottom 2,2" \
    -stroke none -fill '#7fd0e8' -font DejaVu-Sans-Bold -pointsize "$pointsize" \
    -gravity center -annotate "+$(((left + right) / 2 - width / 2))+$(((top + bottom) / 2 - height / 2))" 'Q' \
    "$8"
}

draw_chip 32 32 5 5 26 26 15 PNG32:chip-32.png
convert chip-32.png -colors 256 PNG8:quarnet.png
draw_chip 32 25 6 4 25 20 12 PNG32:chip-25.png
convert chip-25.png -colors 256 PNG8:quarnet-window.png

draw_chip 40 40 7 9 32 34 16 PNG32:chip-logo.png
convert -size 133x63 gradient:'#16324d-#2c6d8c' \
  chip-logo.png -geometry +4+11 -composite \
  -fill white -font DejaVu-Sans-Bold -pointsize 18 -annotate +47+32 'Quarnet' \
  -fill '#bfe6f2' -font DejaVu-Sans -pointsize 10 -annotate +47+50 'firmware blocks' \
  -fill '#7fd0e8' -draw 'rectangle 47,38 127,38' \
  -strip -quality 92 -sampling-factor 1x1 logo.jpg

convert quarnet.png -colors 256 quarnet.ico
convert quarnet-window.png -colors 256 quarnet-window.ico

rm -f chip-32.png chip-25.png chip-logo.png
identify logo.jpg quarnet.png quarnet-window.png quarnet.ico quarnet-window.ico
