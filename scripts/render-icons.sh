#!/usr/bin/env bash
# Draws the program's icons from data/parleon.svg again, after the drawing has changed: the PNGs
# the Linux desktop takes and data/parleon.ico, which parleon.exe carries. The .ico holds every
# size Explorer asks for, at 100 % to 200 % scale: the small ones as bitmaps, 256 px as PNG.
# Needs rsvg-convert and icotool (Debian packages librsvg2-bin and icoutils), which nothing else
# here uses.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../data"
for size in 48 128 256; do
  rsvg-convert -w "$size" -h "$size" parleon.svg -o "parleon-$size.png"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bitmaps=()
for size in 16 20 24 32 40 48 64; do
  rsvg-convert -w "$size" -h "$size" parleon.svg -o "$work/$size.png"
  bitmaps+=("$work/$size.png")
done
icotool --create --output=parleon.ico "${bitmaps[@]}" --raw=parleon-256.png
