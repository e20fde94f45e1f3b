#!/usr/bin/env bash
# Draws the program's PNG icons from data/parleon.svg again, after the drawing has changed.
# Needs rsvg-convert (Debian package librsvg2-bin), which nothing else here uses.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../data"
for size in 48 128 256; do
  rsvg-convert -w "$size" -h "$size" parleon.svg -o "parleon-$size.png"
done
