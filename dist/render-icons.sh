#!/usr/bin/env bash
# Renders the icon's PNG sizes from its SVG; run after editing the SVG and commit
# the PNGs with it (the build installs them as they are, needing no renderer).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/icons"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" org.tandem.Tandem.svg -o "tandem-$size.png"
done
