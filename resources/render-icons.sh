#!/usr/bin/env bash
# Renders the icon theme's pictures of Quarnet (icons/hicolor/SIZE/apps/quarnet.png) from
# quarnet.svg with rsvg-convert (Debian package librsvg2-bin). The generated files are
# committed; run this again only after changing quarnet.svg.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/hicolor/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" --output "icons/hicolor/${size}x${size}/apps/quarnet.png" quarnet.svg
done
