#!/usr/bin/env bash
# Renders the program's icon (icon.svg) to the PNG sizes the desktop and the window use.
# Needs ImageMagick; the PNGs are committed, so a build never runs this.
set -euo pipefail
cd "$(dirname "$0")"
render() { convert -background none -density 384 icon.svg -resize "$1x$1" -depth 8 "PNG32:$2"; }
for size in 16 24 32 48 128 256; do
  render "$size" "${size}x${size}.png"
done
render 256 128x128@2x.png
render 512 icon.png
convert 16x16.png 24x24.png 32x32.png 48x48.png 256x256.png icon.ico
