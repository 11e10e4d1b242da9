#!/bin/sh
# Redraws the committed pictures from the two SVG sources. The build only uses
# the results, so this is run by hand after a source changes; it needs
# rsvg-convert (librsvg) and ImageMagick's convert.
set -eu
cd "$(dirname "$0")"

for size in 16 24 32 48 256; do
  rsvg-convert --width "$size" --height "$size" --format png app.svg --output "app-$size.png"
done
for size in 16 24 32 48 64 256; do
  rsvg-convert --width "$size" --height "$size" --format png window.svg --output "window-$size.png"
done

# PNG32: keeps every image 8-bit RGBA even where a picture happens to be
# opaque, so each icon entry is 32 bits per pixel with its alpha channel.
# ImageMagick stores the 256-pixel image PNG-compressed and the smaller ones
# as uncompressed 32-bit bitmaps.
convert PNG32:app-256.png PNG32:app-48.png PNG32:app-32.png PNG32:app-24.png PNG32:app-16.png -strip app.ico
convert PNG32:window-256.png PNG32:window-64.png PNG32:window-48.png PNG32:window-32.png PNG32:window-24.png \
  PNG32:window-16.png -strip window.ico
